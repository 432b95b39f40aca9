// Opening links in the desktop's handler, and processes: __LARKSPAN__.shell.
(function () {
  'use strict';
  var shell = window.__LARKSPAN__;
  if (!shell) return;
  var StringCtor = String;  // taken now: the page may replace it before it calls
  function call(command, args) { return shell.invoke('plugin:shell|' + command, args); }
  Object.defineProperty(shell, 'shell', { enumerable: true, value: Object.freeze({
    open: function (path, openWith) { return call('open', { path: StringCtor(path), with: openWith }); },
    execute: function (program, args, options) {
      return call('execute', { program: program, args: args || [], options: options || {} });
    },
    spawn: function (program, args, options) {
      return call('spawn', { program: program, args: args || [], options: options || {} });
    },
    kill: function (pid) { return call('kill', { cmd: 'killChild', pid: pid }); },
    write: function (pid, buffer) { return call('stdin_write', { pid: pid, buffer: buffer }); }
  }) });
})();
