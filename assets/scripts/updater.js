// Self-update: __LARKSPAN__.updater.
(function () {
  'use strict';
  var shell = window.__LARKSPAN__;
  if (!shell) return;
  function call(command, args) { return shell.invoke('plugin:updater|' + command, args || {}); }
  Object.defineProperty(shell, 'updater', { enumerable: true, value: Object.freeze({
    check: function (options) { return call('check', options); },
    download: function (rid) { return call('download', { rid: rid }); },
    install: function (rid) { return call('install', { rid: rid }); },
    downloadAndInstall: function (rid) { return call('download_and_install', { rid: rid }); }
  }) });
})();
