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
  // The longest message the shell reads, in UTF-16 code units.
  var MESSAGE_LIMIT = +'@LARKSPAN_MESSAGE_LIMIT@';
  var apply = Reflect.apply;
  var defineProperty = Object.defineProperty;
  var ownKeys = Object.keys;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var StringCtor = String;
  var NumberCtor = Number;
  var PromiseCtor = Promise;
  var then = Promise.prototype.then;
  var postMessage = channel.postMessage;
  var isView = ArrayBuffer.isView;
  var ArrayBufferCtor = ArrayBuffer;
  var Uint8ArrayCtor = Uint8Array;
  var toBase64 = Uint8Array.prototype.toBase64;
  var closest = Element.prototype.closest;
  var hasAttribute = Element.prototype.hasAttribute;
  var later = setTimeout;
  var location = window.location;
  var noop = function () {};

  // Chains on one of our own promises. Without a `constructor` of its own, `then` makes its
  // result with the original Promise rather than what the page put on Promise.prototype.
  function chain(promise, onResolved, onRejected) {
    defineProperty(promise, 'constructor', { value: undefined });
    return apply(then, promise, [onResolved, onRejected]);
  }

  // What follows the page's address in a call's message: the end of its first line, then the
  // arguments as JSON text, or a byte body in base64.
  function argumentsPart(args) {
    if (args instanceof ArrayBufferCtor) args = new Uint8ArrayCtor(args);
    if (isView(args)) {
      var bytes = new Uint8ArrayCtor(args.buffer, args.byteOffset, args.byteLength);
      return ',"b":true}\n' + apply(toBase64, bytes, []);
    }
    var text = args === undefined ? '{}' : stringify(args);
    return '}\n' + (text === undefined ? 'null' : text);
  }

  // A document that is being replaced sends nothing more: the shell would only see its calls
  // once the next document, perhaps from another origin, has taken its place. Only the
  // browser's own events count: a page can dispatch these itself.
  var leaving = false;
  window.addEventListener('pagehide', function (event) {
    if (event.isTrusted) leaving = true;
  }, true);
  window.addEventListener('pageshow', function (event) {
    if (event.isTrusted) leaving = false;
  }, true);

  // What a page's arguments threw while they were written out (a BigInt, a cycle, a detached
  // buffer), as a text: every rejection of a call is a text.
  function thrownText(thrown) {
    try {
      return StringCtor(thrown !== null && typeof thrown === 'object' ? thrown.message : thrown);
    } catch (error) {
      return 'the arguments cannot be sent';
    }
  }

  // Resolves with the command's answer or rejects with a text: the shell's error text, or why
  // the arguments could not be written out. A call the shell does not answer, or one made while
  // the document is being replaced, stays pending.
  function invoke(command, args) {
    return new PromiseCtor(function (resolve, reject) {
      if (leaving) return;
      var name, message;
      try {
        name = StringCtor(command);
        message = '{"k":"' + CALL_KEY + '","c":' + stringify(name) + ',"u":' +
            stringify(StringCtor(location.href)) + argumentsPart(args);
      } catch (thrown) {
        reject(thrownText(thrown));
        return;
      }
      // The shell would refuse it unread; refused here, it is not even sent.
      if (message.length > MESSAGE_LIMIT) {
        reject('invalid args for command `' + name + '`: the call is longer than ' + MESSAGE_LIMIT +
               ' characters');
        return;
      }
      var sent = apply(postMessage, channel, [message]);
      chain(sent, function (answer) {
        if (typeof answer !== 'string') return;
        var reply = parse(answer);
        if (reply.ok === true) resolve(reply.value); else reject(reply.value);
      }, noop);
    });
  }

  // Listeners are kept only once the shell admitted the subscription.
  var listeners = Object.create(null);
  var nextId = 1;

  function unlisten(event, id) {
    delete listeners[id];
    return invoke('plugin:event|unlisten', { event: StringCtor(event), eventId: id });
  }

  function listen(event, handler) {
    var id = nextId++;
    var name = StringCtor(event);
    var listening =
        invoke('plugin:event|listen', { event: name, target: { kind: 'Any' }, handler: id });
    return chain(listening, function () {
      listeners[id] = { event: name, handler: handler };
      return function () { return unlisten(name, id); };
    });
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event: StringCtor(event), payload: payload });
  }

  function emitTo(target, event, payload) {
    return invoke('plugin:event|emit_to',
      { target: StringCtor(target), event: StringCtor(event), payload: payload });
  }

  function deliver(event, payload) {
    var ids = ownKeys(listeners);
    for (var i = 0; i < ids.length; i++) {
      var listener = listeners[ids[i]];
      if (!listener || listener.event !== event) continue;
      try {
        listener.handler({ event: event, id: NumberCtor(ids[i]), payload: payload });
      } catch (error) {
        later(function () { throw error; });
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
    var target = event.target;
    var link = target && target.nodeType === 1 ? apply(closest, target, ['a[href]']) : null;
    if (!link || link.target !== '_blank') return;
    event.preventDefault();
    chain(invoke('plugin:shell|open', { path: link.href }), undefined, noop);
  });

  // Web notifications become desktop notices.
  var permission = 'default';
  function ShellNotification(title, options) {
    if (!(this instanceof ShellNotification)) throw new TypeError('Notification needs new');
    var body = options && options.body !== undefined ? StringCtor(options.body) : '';
    expose(this, 'title', StringCtor(title));
    expose(this, 'body', body);
    chain(invoke('plugin:notification|notify', { options: { title: this.title, body: body } }),
          undefined, noop);
  }
  ShellNotification.prototype.close = noop;
  defineProperty(ShellNotification, 'permission', { get: function () { return permission; } });
  ShellNotification.requestPermission = function (callback) {
    return chain(invoke('plugin:notification|request_permission'), function (state) {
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
    if (event.button !== 0 || !target || target.nodeType !== 1 ||
        !apply(hasAttribute, target, [DRAG_REGION])) return;
    var command = event.detail === 2 ? 'plugin:window|internal_toggle_maximize'
                                     : 'plugin:window|start_dragging';
    chain(invoke(command), undefined, noop);
  });
})();
