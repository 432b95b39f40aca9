// System-wide shortcuts: __LARKSPAN__.globalShortcut.
(function () {
  'use strict';
  var shell = window.__LARKSPAN__;
  if (!shell) return;
  function call(command, args) { return shell.invoke('plugin:global-shortcut|' + command, args); }
  function list(shortcuts) { return Array.isArray(shortcuts) ? shortcuts.map(String) : [String(shortcuts)]; }
  Object.defineProperty(shell, 'globalShortcut', { enumerable: true, value: Object.freeze({
    register: function (shortcuts) { return call('register', { shortcuts: list(shortcuts) }); },
    unregister: function (shortcuts) { return call('unregister', { shortcuts: list(shortcuts) }); },
    unregisterAll: function () { return call('unregister_all', {}); },
    isRegistered: function (shortcut) { return call('is_registered', { shortcut: String(shortcut) }); }
  }) });
})();
