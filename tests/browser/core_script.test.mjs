// The core page script in Debian's chromium, over a stand-in for the shell's message handler that
// keeps what the script posts and answers every call with null: what a call sends, when it is
// sent at all, and how a call that cannot be sent settles.
import { after, afterEach, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import http from "node:http";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const ROOT = fileURLToPath(new URL("../../", import.meta.url));
const CALL_KEY = "0123456789abcdef0123456789abcdef";
// The shell fills these in when it prepares a page.
const CORE = readFileSync(`${ROOT}assets/scripts/core.js`, "utf8")
  .replaceAll("@LARKSPAN_CALL_KEY@", CALL_KEY)
  .replaceAll("@LARKSPAN_MESSAGE_LIMIT@", String(64 * 1024 * 1024));
const LIMIT = { timeout: 60_000 };

// Installed before the core script, as the web view installs its handler; `settle` tells what a
// call became within a second.
function installHandler() {
  window.settle = (promise) =>
    Promise.race([
      promise.then(
        (value) => ({ resolved: value }),
        (error) => ({ rejected: error }),
      ),
      new Promise((done) => setTimeout(() => done({ pending: true }), 1000)),
    ]);
  window.posted = [];
  const larkspan = {
    postMessage(message) {
      window.posted.push(message);
      return Promise.resolve('{"ok":true,"value":null}');
    },
  };
  window.webkit = { messageHandlers: { larkspan } };
}

let browser;
let server;
let context;

before(async () => {
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run"],
  });
  server = http.createServer((req, res) => {
    res.writeHead(200, { "content-type": "text/html" }).end("<title>page</title><p>page</p>");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
});

afterEach(async () => {
  await context?.close();
  context = undefined;
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  await new Promise((resolve) => server?.close(resolve));
});

async function corePage() {
  context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript(installHandler);
  await page.addInitScript(CORE);
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  return page;
}

describe("the core page script", () => {
  test("a byte body sends the bytes its view covers and no others", LIMIT, async () => {
    const page = await corePage();
    const bodies = await page.evaluate(async () => {
      const buffer = new Uint8Array(16).map((_, i) => i).buffer;
      const calls = {
        "part of a buffer": new Uint8Array(buffer, 4, 8),
        "wider elements": new Uint16Array(buffer, 2, 2),
        "a data view": new DataView(buffer, 10, 3),
        "a whole buffer": buffer,
      };
      const sent = {};
      for (const [name, body] of Object.entries(calls)) {
        await window.__LARKSPAN__.invoke("shell_capabilities", body);
        const message = window.posted.at(-1);
        sent[name] = [message.split("\n")[0], message.slice(message.indexOf("\n") + 1)];
      }
      return sent;
    });
    const head = `{"k":"${CALL_KEY}","c":"shell_capabilities","u":"http://127.0.0.1:${server.address().port}/","b":true}`;
    const base64 = (from, to) =>
      Buffer.from(Array.from({ length: to - from }, (_, i) => from + i)).toString("base64");
    assert.deepEqual(bodies, {
      "part of a buffer": [head, base64(4, 12)],
      "wider elements": [head, base64(2, 6)],
      "a data view": [head, base64(10, 13)],
      "a whole buffer": [head, base64(0, 16)],
    });
  });

  test("a pagehide or pageshow the page dispatches itself changes nothing", LIMIT, async () => {
    const page = await corePage();
    const outcomes = await page.evaluate(async () => {
      const shell = window.__LARKSPAN__;
      window.dispatchEvent(new Event("pagehide"));
      const invoke = await window.settle(shell.invoke("shell_capabilities"));
      const listen = await window.settle(shell.listen("quick-add", () => {}).then((s) => typeof s));
      window.dispatchEvent(new PageTransitionEvent("pagehide", { persisted: true }));
      window.dispatchEvent(new Event("pageshow"));
      const again = await window.settle(shell.invoke("shell_capabilities"));
      return { invoke, listen, again, posted: window.posted.length };
    });
    assert.deepEqual(outcomes, {
      invoke: { resolved: null },
      listen: { resolved: "function" },
      again: { resolved: null },
      posted: 3,
    });
  });

  test("arguments that cannot be written out reject with the reason as a text", LIMIT, async () => {
    const page = await corePage();
    const outcomes = await page.evaluate(async () => {
      const thrownBy = (write) => {
        try {
          write();
        } catch (error) {
          return error.message;
        }
        return "nothing thrown";
      };
      const cyclic = {};
      cyclic.self = cyclic;
      const detached = new ArrayBuffer(8);
      structuredClone(detached, { transfer: [detached] });
      const viewOfDetached = new Uint8Array(new ArrayBuffer(8), 2, 4);
      structuredClone(viewOfDetached.buffer, { transfer: [viewOfDetached.buffer] });
      const cases = {
        "a BigInt": [{ n: 1n }, () => JSON.stringify({ n: 1n })],
        "a cycle": [cyclic, () => JSON.stringify(cyclic)],
        "a detached buffer": [detached, () => new Uint8Array(detached).toBase64()],
        "a view of a detached buffer": [
          viewOfDetached,
          () => new Uint8Array(viewOfDetached.buffer, 2, 4).toBase64(),
        ],
      };
      const found = {};
      for (const [name, [args, write]] of Object.entries(cases)) {
        const before = window.posted.length;
        let outcome;
        try {
          outcome = { resolved: await window.__LARKSPAN__.invoke("set_reminders", args) };
        } catch (error) {
          outcome = { rejected: error };
        }
        found[name] = {
          type: typeof outcome.rejected,
          same: outcome.rejected === thrownBy(write),
          posted: window.posted.length - before,
        };
      }
      return found;
    });
    for (const [name, outcome] of Object.entries(outcomes)) {
      assert.deepEqual(outcome, { type: "string", same: true, posted: 0 }, name);
    }
  });
});
