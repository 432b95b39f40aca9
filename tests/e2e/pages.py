"""The application server's test pages. Each runs its checks through the global page object and
posts what it saw to /report under a name; the driver asserts on those reports."""

import json

_HELPERS = """
const shell = window.__LARKSPAN__;
const sleep = ms => new Promise(done => setTimeout(done, ms));
// What became of a call: {resolved: value}, {rejected: value} or {pending: true}.
function settle(promise, ms = 3000) {
  return Promise.race([
    Promise.resolve(promise).then(v => ({resolved: v === undefined ? '<undefined>' : v}),
                                  e => ({rejected: e})),
    sleep(ms).then(() => ({pending: true}))]);
}
function report(name, data) {
  return fetch('/report', {method: 'POST', body: JSON.stringify(Object.assign({name}, data))});
}
function reminder(id) {
  return {id, at: '2099-01-01T00:00:00Z', title: 'E2E ' + id, body: 'body', url: 'https://x.test/'};
}
"""


def _page(script):
    return ("<!doctype html><html><head><meta charset=utf-8><title>e2e</title></head><body>"
            "<h1>e2e</h1><script>" + _HELPERS + script + "</script></body></html>")


def main_suite(port):
    """The application page's own calls, events and refusals, then a move to a refused origin."""
    app = _page("""
(async () => {
  const r = {};
  r.global = typeof shell;
  r.modules = ['autostart', 'globalShortcut', 'notification', 'shell', 'updater', 'windowState']
      .filter(name => shell && typeof shell[name] === 'object');
  r.capabilities = await settle(shell.invoke('shell_capabilities', {other: 1}));
  r.capabilitiesBytes = await settle(shell.invoke('shell_capabilities', new Uint8Array([1, 2])));
  r.setReminders = await settle(shell.invoke('set_reminders', {items: [reminder('e2e-1')]}));
  r.itemsSeven = await settle(shell.invoke('set_reminders', {items: 7}));
  r.itemsBytes = await settle(shell.invoke('set_reminders', new Uint8Array([1])));
  r.updaterCheck = await settle(shell.updater.check());
  r.windowClose = await settle(shell.invoke('plugin:window|close', {label: 'main'}));
  r.misspelt = await settle(shell.invoke('set_reminderz', {}));
  r.appName = await settle(shell.invoke('plugin:app|name'));
  r.notImplemented = await settle(shell.invoke('plugin:app|bundle_type'));
  let heard = null;
  await shell.listen('e2e-ping', event => { heard = event.payload; });
  await shell.emit('e2e-ping', {n: 1});
  await sleep(300);
  r.event = heard;
  r.badEventName = await settle(shell.emit('bad name', null));
  r.notificationPermission = await settle(Notification.requestPermission());
  r.permissionAfter = Notification.permission;
  await report('app', r);
  location.href = 'http://127.0.0.1:%d/refused';
})();
""" % port)
    refused = _page("""
(async () => {
  const keys = ['shell_capabilities', 'set_reminders', 'plugin:event|listen', 'plugin:app|name'];
  const args = {items: [reminder('refused-1')], event: 'x', handler: 1};
  const results = await Promise.all(keys.map(key => settle(shell.invoke(key, args))));
  await report('refused', {global: typeof shell, results});
})();
""")
    return {"/app": app, "/refused": refused}


# Texts posted straight to the message handler, none with this run's key, and the line the
# program writes for each: (name, the posted value as a script expression, the line).
_KEY_HEAD = "'{\"k\":' + JSON.stringify(%s) + ',\"c\":\"set_reminders\",\"u\":\"' + target + '\"}\\n'"
FORGED_POSTS = [
    ("no key", "'{\"c\":\"set_reminders\",\"u\":\"' + target + '\"}\\n' + args",
     "command call dropped: the message does not open with a call key"),
    ("malformed first line", "'not json\\n' + args",
     "command call dropped: the message does not open with a call key"),
    ("empty key", _KEY_HEAD % "''" + " + args",
     'command call dropped: call key "" does not match this run\'s key'),
    ("wrong key", _KEY_HEAD % "'0'.repeat(32)" + " + args",
     'command call dropped: call key "%s" does not match this run\'s key' % ("0" * 32)),
    ("the placeholder as key", _KEY_HEAD % "'@LARKSPAN_CALL_KEY@'" + " + args",
     'command call dropped: call key "@LARKSPAN_CALL_KEY@" does not match this run\'s key'),
    ("wrong key, then a long first line",
     (_KEY_HEAD % "'0'.repeat(32)").replace("target", "target + 'x'.repeat(1 << 20)") + " + args",
     'command call dropped: call key "%s" does not match this run\'s key' % ("0" * 32)),
    ("key longer than any", _KEY_HEAD % "'\\u20ac'.repeat(1 << 20)" + " + args",
     'command call dropped: call key "%s"\u2026 does not match this run\'s key' % ("\u20ac" * 32)),
    ("not a text", "{k: '0'.repeat(32), c: 'set_reminders', u: target, a: args}",
     "command call dropped: the message is not a text"),
]


def hostile_suite(port):
    """Calls that must not run: posts straight to the message handler from the page and from a
    cross-origin frame, without the key or with a wrong one, and calls made while the page
    moves to another origin."""
    forged = """
const target = 'http://localhost:%d/app';
const args = JSON.stringify({items: [reminder('hostile')]});
const forged = [%s];
function postAll() {
  const channel = window.webkit && window.webkit.messageHandlers &&
                  window.webkit.messageHandlers.larkspan;
  if (!channel) return Promise.resolve('no channel');
  return Promise.all(forged.map(m => settle(channel.postMessage(m), 1500)));
}
""" % (port, ",\n  ".join(expression for _, expression, _ in FORGED_POSTS))
    app = _page(forged + """
(async () => {
  const r = {};
  r.baseline = await settle(shell.invoke('set_reminders', {items: [reminder('baseline')]}));
  r.direct = await postAll();
  // A pagehide the page dispatches itself does not stop its calls.
  window.dispatchEvent(new Event('pagehide'));
  r.afterOwnPagehide = await settle(shell.invoke('shell_capabilities'));
  r.keyOnWindow = Object.getOwnPropertyNames(window).filter(
      name => { try { return String(window[name]).includes('@LARKSPAN'); } catch (e) { return false; } });
  const frame = document.createElement('iframe');
  frame.src = 'http://127.0.0.1:%d/frame';
  document.body.appendChild(frame);
  await report('hostile', r);
  await sleep(2500);
  // Sent by this page while the next one, from another origin, replaces it.
  window.addEventListener('pagehide', () => {
    shell.invoke('set_reminders', {items: [reminder('race-old')]});
  });
  location.href = 'http://127.0.0.1:%d/race';
})();
""" % (port, port))
    frame = _page(forged + """
(async () => {
  const r = {global: typeof window.__LARKSPAN__};
  try { r.parentGlobal = typeof parent.__LARKSPAN__; } catch (e) { r.parentGlobal = 'blocked'; }
  r.direct = await postAll();
  await report('frame', r);
})();
""")
    race = _page("""
(async () => {
  const r = {};
  r.call = await settle(shell.invoke('set_reminders', {items: [reminder('race-new')]}));
  await report('race', r);
})();
""")
    return {"/app": app, "/frame": frame, "/race": race}


_REPLACE_GLOBALS = """
// What a page can replace before it calls; `restore` puts the originals back.
const originals = {String, stringify: JSON.stringify, push: Array.prototype.push,
                   set: Map.prototype.set, Promise, then: Promise.prototype.then};
function replaceGlobals(address) {
  String = function () { return address; };
  JSON.stringify = function () { return '{"k":"forged","c":"shell_capabilities"}'; };
  Array.prototype.push = function () { throw new Error('push replaced'); };
  Map.prototype.set = function () { throw new Error('set replaced'); };
  originals.Promise.prototype.then = function () { throw new Error('then replaced'); };
  Promise = function () { throw new Error('Promise replaced'); };
}
function restoreGlobals() {
  String = originals.String;
  JSON.stringify = originals.stringify;
  Array.prototype.push = originals.push;
  Map.prototype.set = originals.set;
  Promise = originals.Promise;
  Promise.prototype.then = originals.then;
}
// Like settle, but through `await` alone, which needs none of the replaced globals.
async function outcome(call) {
  try { return {resolved: await call()}; } catch (e) { return {rejected: e}; }
}
"""


def arguments_suite(port):
    """Calls whose arguments hold lone UTF-16 surrogates or nest deeply, and calls made after
    the page replaced the globals the page scripts rely on; then the same from a refused
    origin."""
    app = _page(_REPLACE_GLOBALS + """
const nested = levels => { let value = null; for (let i = 0; i < levels; i++) value = [value]; return value; };
const depth = value => { let levels = 0; for (; Array.isArray(value); value = value[0]) levels++; return levels; };
(async () => {
  const r = {};
  const cut = Object.assign(reminder('cut'), {title: 'Buy \\u{1F34E}'.slice(0, 5)});
  r.loneSurrogates = await settle(shell.invoke('set_reminders', {items: [cut], '\\udf4e': '\\ud83c'}));

  let deepest = null;
  await shell.listen('e2e-deep', event => { deepest = depth(event.payload); });
  // The arguments object is the first level, so the payload may nest one level less.
  r.atLimit = await settle(shell.emitTo('main', 'e2e-deep', nested(511)));
  r.aboveLimit = await settle(shell.emit('e2e-deep', nested(512)));
  r.farAbove = await settle(shell.emitTo('main', 'e2e-deep', nested(20000)));
  await sleep(300);
  r.deepest = deepest;

  // Arguments that cannot be written out: the call rejects with the reason as a text.
  const thrownBy = write => { try { write(); } catch (e) { return e.message; } };
  const cyclic = {};
  cyclic.self = cyclic;
  const detached = new ArrayBuffer(8);
  structuredClone(detached, {transfer: [detached]});
  const notTexts = {'a BigInt': [{n: 1n}, () => JSON.stringify({n: 1n})],
                    'a cycle': [cyclic, () => JSON.stringify(cyclic)],
                    'a detached buffer': [detached, () => new Uint8Array(detached)]};
  r.notTexts = {};
  for (const [name, [args, write]] of Object.entries(notTexts)) {
    const outcome = await settle(shell.invoke('set_reminders', args));
    r.notTexts[name] = {type: typeof outcome.rejected, same: outcome.rejected === thrownBy(write)};
  }

  let heard = null;
  replaceGlobals('https://elsewhere.example/');
  const replaced = {};
  replaced.capabilities = await outcome(() => shell.invoke('shell_capabilities'));
  replaced.setReminders = await outcome(
      () => shell.invoke('set_reminders', {items: [cut, reminder('replaced')]}));
  replaced.listen = await outcome(
      async () => typeof await shell.listen('e2e-replaced', event => { heard = event.payload; }));
  replaced.emit = await outcome(() => shell.emit('e2e-replaced', {n: 2}));
  await new originals.Promise(done => setTimeout(done, 300));
  replaced.heard = heard;
  restoreGlobals();
  r.replaced = replaced;
  await report('arguments', r);
  location.href = 'http://127.0.0.1:%d/refused';
})();
""" % port)
    refused = _page(_REPLACE_GLOBALS + """
(async () => {
  replaceGlobals('http://localhost:%d/app');
  const result = await outcome(
      () => shell.invoke('set_reminders', {items: [reminder('refused-replaced')]}));
  restoreGlobals();
  await report('refused', {result});
})();
""" % port)
    return {"/app": app, "/refused": refused}


HOSTILE_ADDRESSES = [
    "file:///etc/passwd", "file:///usr/share/applications/recorder.desktop",
    "/usr/share/applications/recorder.desktop", "recorder.desktop", "./recorder.desktop",
    "javascript:alert(1)", "data:text/html,<b>x</b>", "data:text/html;base64,PGI+eDwvYj4=",
    "smb://server/share", "sftp://host/file", "ftp://host/file", "ssh://host", "about:blank",
    "HTTPS://example.com/", "Http://example.com/", "MAILTO:a@example.com", "TEL:123",
    " https://example.com/", "\thttps://example.com/", "https://example.com/ ",
    "https://example.com/\n--help", "https://example.com/\r\nX: y", "https://exa mple.com/",
    "https:/\\example.com/", "https:example.com", "https://", "https:///path", "//example.com/",
    "mailto:", "tel:", "", "-e https://example.com/", "--help",
    'https://example.com" --new-window file:///etc', "larkspan://localhost/",
    "x-scheme-handler/https", "vnd.sun.star.script:x", "help:gnome-help",
]

# Pages keep these characters raw in a query; the desktop's handler gets them percent-encoded,
# so blanks and quotes cannot split its argument either.
ALLOWED_ADDRESS = 'https://example.com/opened?from=e2e&q=^`" --new-window file:///etc'
ALLOWED_OPENED = "https://example.com/opened?from=e2e&q=%5E%60%22%20--new-window%20file:///etc"
LINK_ADDRESS = "https://example.com/from-link?family=Roboto|Open+Sans&filter={x}"
LINK_OPENED = "https://example.com/from-link?family=Roboto%7COpen+Sans&filter=%7Bx%7D"
# Given by the page and as a link's address alike, the host leaves in its ASCII form; the sharp
# s is kept, as web addresses keep it, not folded to "ss".
BEYOND_ASCII_ADDRESS = "https://b\u00fccher.stra\u00dfe.example/"
BEYOND_ASCII_OPENED = "https://xn--bcher-kva.xn--strae-oqa.example/"


def open_suite():
    """plugin:shell|open with hostile addresses, one https address, an address with a host beyond
    ASCII and one too long to open, and links for a new window."""
    addresses = json.dumps(HOSTILE_ADDRESSES)
    app = _page("""
function clickLink(href) {
  const link = document.createElement('a');
  link.href = href;
  link.target = '_blank';
  link.textContent = 'link';
  document.body.appendChild(link);
  link.click();
}
(async () => {
  const hostile = %s;
  const results = [];
  for (const address of hostile) {
    results.push([address, await settle(shell.invoke('plugin:shell|open', {path: address}))]);
  }
  const withProgram = await settle(shell.shell.open('%s', '/bin/sh'));
  const allowed = await settle(shell.shell.open('%s'));
  const beyondAscii = await settle(shell.shell.open('%s'));
  const tooLong = await settle(shell.shell.open('https://example.com/' + 'a'.repeat(1 << 20)));
  clickLink('%s');
  clickLink('%s');
  await sleep(500);
  await report('open', {results, withProgram, allowed, beyondAscii, tooLong});
})();
""" % (addresses, ALLOWED_ADDRESS, ALLOWED_ADDRESS, BEYOND_ASCII_ADDRESS, LINK_ADDRESS,
       BEYOND_ASCII_ADDRESS))
    return {"/app": app}


def profile_suite():
    """What the web view kept of the application page from an earlier run, then new values, and
    the application's folders as the page is told them."""
    app = _page("""
(async () => {
  const kept = {stored: localStorage.getItem('e2e'), cookie: document.cookie};
  localStorage.setItem('e2e', 'kept');
  document.cookie = 'e2e=kept; max-age=86400';
  const folders = {};
  for (const directory of ['appData', 'appCache']) {
    folders[directory] = await settle(
        shell.invoke('plugin:path|resolve_directory', {directory, path: ''}));
  }
  await report('profile', Object.assign(kept, {folders}));
})();
""")
    return {"/app": app}
