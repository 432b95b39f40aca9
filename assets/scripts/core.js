// The page side of the shell: one global object, __LARKSPAN__, through which a page calls the
// shell's commands and listens for its events. It runs first in the top frame of every document
// of the window, before the page's own scripts. Everything it relies on is taken here, before a
// page can replace it, and the call key never leaves this closure.
(function () {
  'use strict';
  var NAME = '__LARKSPAN__';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.larkspan;
  if (!channel || Object.prototype.hasOwnProperty.call(window, NAME)) return;

  var CALL_KEY = '@LARKSPAN_CALL_KEY@';
  var apply = Reflect.apply;
  var defineProperty = Object.defineProperty;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseCtor = Promise;
  var then = Promise.prototype.then;
  var postMessage = channel.postMessage;
  var isView = ArrayBuffer.isView;
  var ArrayBufferCtor = ArrayBuffer;
  var Uint8ArrayCtor = Uint8Array;
  var arrayFrom = Array.from;
  var location = window.location;
  var noop = function () {};

  function argsMember(args) {
    if (args instanceof ArrayBufferCtor) args = new Uint8ArrayCtor(args);
    if (isView(args)) {
      var bytes = new Uint8ArrayCtor(args.buffer, args.byteOffset, args.byteLength);
      return '"b":' + stringify(arrayFrom(bytes));
    }
    var text = args === undefined ? '{}' : stringify(args);
    return '"a":' + (text === undefined ? 'null' : text);
  }

  // A document that is being replaced sends nothing more: the shell would only see its calls
  // once the next document, perhaps from another origin, has taken its place.
  var leaving = false;
  window.addEventListener('pagehide', function () { leaving = true; }, true);
  window.addEventListener('pageshow', function () { leaving = false; }, true);

  // Resolves with the command's answer or rejects with its error value. A call the shell does
  // not answer, or one made while the document is being replaced, stays pending.
  function invoke(command, args) {
    return new PromiseCtor(function (resolve, reject) {
      if (leaving) return;
      var message = '{"k":"' + CALL_KEY + '","c":' + stringify(String(command)) + ',"u":' +
          stringify(String(location.href)) + ',' + argsMember(args) + '}';
      var sent = apply(postMessage, channel, [message]);
      apply(then, sent, [function (answer) {
        if (typeof answer !== 'string') return;
        var reply = parse(answer);
        if (reply.ok === true) resolve(reply.value); else reject(reply.value);
      }, noop]);
    });
  }

  // Listeners are kept only once the shell admitted the subscription.
  var listeners = Object.create(null);
  var nextId = 1;

  function unlisten(event, id) {
    delete listeners[id];
    return invoke('plugin:event|unlisten', { event: String(event), eventId: id });
  }

  function listen(event, handler) {
    var id = nextId++;
    var name = String(event);
    return invoke('plugin:event|listen', { event: name, target: { kind: 'Any' }, handler: id })
      .then(function () {
        listeners[id] = { event: name, handler: handler };
        return function () { return unlisten(name, id); };
      });
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event: String(event), payload: payload });
  }

  function emitTo(target, event, payload) {
    return invoke('plugin:event|emit_to',
      { target: String(target), event: String(event), payload: payload });
  }

  function deliver(event, payload) {
    var ids = Object.keys(listeners);
    for (var i = 0; i < ids.length; i++) {
      var listener = listeners[ids[i]];
      if (!listener || listener.event !== event) continue;
      try {
        listener.handler({ event: event, id: Number(ids[i]), payload: payload });
      } catch (error) {
        setTimeout(function () { throw error; });
      }
    }
  }

  var api = {};
  function expose(target, name, value) {
    defineProperty(target, name, { value: value, enumerable: true });
  }
  expose(api, 'invoke', invoke);
  expose(api, 'listen', listen);
  expose(api, 'unlisten', unlisten);
  expose(api, 'emit', emit);
  expose(api, 'emitTo', emitTo);
  defineProperty(api, '__deliver', { value: deliver });
  defineProperty(window, NAME, { value: api });

  // A link meant for a new window opens in the desktop's handler instead.
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0) return;
    var link = event.target && event.target.closest ? event.target.closest('a[href]') : null;
    if (!link || link.target !== '_blank') return;
    event.preventDefault();
    invoke('plugin:shell|open', { path: link.href }).catch(noop);
  });

  // Web notifications become desktop notices.
  var permission = 'default';
  function ShellNotification(title, options) {
    if (!(this instanceof ShellNotification)) throw new TypeError('Notification needs new');
    var body = options && options.body !== undefined ? String(options.body) : '';
    expose(this, 'title', String(title));
    expose(this, 'body', body);
    invoke('plugin:notification|notify', { options: { title: this.title, body: body } })
      .catch(noop);
  }
  ShellNotification.prototype.close = noop;
  defineProperty(ShellNotification, 'permission', { get: function () { return permission; } });
  ShellNotification.requestPermission = function (callback) {
    return invoke('plugin:notification|request_permission').then(function (state) {
      permission = state;
      if (typeof callback === 'function') callback(state);
      return state;
    });
  };
  defineProperty(window, 'Notification',
    { value: ShellNotification, writable: true, configurable: true });

  // An element marked as a drag region: a double click toggles maximize, a press asks to drag.
  var DRAG_REGION = 'data-larkspan-drag-region';
  document.addEventListener('mousedown', function (event) {
    var target = event.target;
    if (event.button !== 0 || !target || !target.hasAttribute ||
        !target.hasAttribute(DRAG_REGION)) return;
    var command = event.detail === 2 ? 'plugin:window|internal_toggle_maximize'
                                     : 'plugin:window|start_dragging';
    invoke(command).catch(noop);
  });
})();
