// System-wide shortcuts: __LARKSPAN__.globalShortcut.
(function () {
  'use strict';
  var shell = window.__LARKSPAN__;
  if (!shell) return;
  // Taken now: the page may replace them before it calls.
  var StringCtor = String;
  var isArray = Array.isArray;
  function call(command, args) { return shell.invoke('plugin:global-shortcut|' + command, args); }
  function list(shortcuts) {
    if (!isArray(shortcuts)) return [StringCtor(shortcuts)];
    var texts = [];
    for (var i = 0; i < shortcuts.length; i++) texts[i] = StringCtor(shortcuts[i]);
    return texts;
  }
  Object.defineProperty(shell, 'globalShortcut', { enumerable: true, value: Object.freeze({
    register: function (shortcuts) { return call('register', { shortcuts: list(shortcuts) }); },
    unregister: function (shortcuts) { return call('unregister', { shortcuts: list(shortcuts) }); },
    unregisterAll: function () { return call('unregister_all', {}); },
    isRegistered: function (shortcut) { return call('is_registered', { shortcut: StringCtor(shortcut) }); }
  }) });
})();
