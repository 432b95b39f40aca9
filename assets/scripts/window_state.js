// Saved window state: __LARKSPAN__.windowState.
(function () {
  'use strict';
  var shell = window.__LARKSPAN__;
  if (!shell) return;
  var StringCtor = String;  // taken now: the page may replace it before it calls
  function call(command, args) { return shell.invoke('plugin:window-state|' + command, args || {}); }
  Object.defineProperty(shell, 'windowState', { enumerable: true, value: Object.freeze({
    saveWindowState: function (flags) { return call('save_window_state', { flags: flags }); },
    restoreState: function (label, flags) {
      return call('restore_state', { label: StringCtor(label), flags: flags });
    },
    filename: function () { return call('filename'); }
  }) });
})();
