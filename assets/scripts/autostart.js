// Start at login: __LARKSPAN__.autostart.
(function () {
  'use strict';
  var shell = window.__LARKSPAN__;
  if (!shell) return;
  function call(command) { return shell.invoke('plugin:autostart|' + command, {}); }
  Object.defineProperty(shell, 'autostart', { enumerable: true, value: Object.freeze({
    enable: function () { return call('enable'); },
    disable: function () { return call('disable'); },
    isEnabled: function () { return call('is_enabled'); }
  }) });
})();
