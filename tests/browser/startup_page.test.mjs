// The startup page in Debian's chromium: the committed page with the application origin filled in
// as the build does, served from loopback, against an application server whose health probe the
// test answers, drops or stalls. Timers run on the browser's fake clock.
import { after, afterEach, before, beforeEach, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import http from "node:http";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const ROOT = fileURLToPath(new URL("../../", import.meta.url));
const PAGE_SOURCE = readFileSync(`${ROOT}assets/web/index.html`, "utf8");
const ICON_PATH = `${ROOT}assets/web/icon.png`;
const ARTIFACTS = `${ROOT}test-artifacts`;
// Each test is stopped after a minute; they take a few seconds each.
const LIMIT = { timeout: 60_000 };
const CLOCK_START = Date.parse("2030-01-01T08:00:00Z");

// The build fills in the application origin with configure_file(@ONLY); so does this.
const buildPage = (origin) => PAGE_SOURCE.replaceAll("@LARKSPAN_APP_ORIGIN@", origin);

function listen(handler) {
  const server = http.createServer(handler);
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

const originOf = (server) => `http://127.0.0.1:${server.address().port}`;

async function stop(server) {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
}

// An origin on which nothing listens, so every connection is refused.
async function refusingOrigin() {
  const server = await listen(() => {});
  const origin = originOf(server);
  await stop(server);
  return origin;
}

// The application server: /app is the application page, /health answers as `health` says:
// an HTTP status, "drop" (connection closed without an answer) or "stall" (never answers).
const CACHEABLE = { "cache-control": "public, max-age=3600" };
const app = { health: 200, probes: 0, server: null, origin: "" };

async function startApp() {
  app.server = await listen((req, res) => {
    if (req.url === "/app") {
      res.writeHead(200, { "content-type": "text/html" }).end("<title>App</title><p>app</p>");
    } else if (req.url === "/health") {
      app.probes += 1;
      if (app.health === "drop") req.socket.destroy();
      // Cacheable on purpose: the page must not take a stored answer for a live one.
      else if (app.health !== "stall") res.writeHead(app.health, CACHEABLE).end();
    } else {
      res.writeHead(404).end();
    }
  });
  app.origin = originOf(app.server);
}

// The embedded-files server: the page at / and /index.html, the icon at /icon.png. Like the
// real one it answers a missing icon with the startup page.
const files = { appOrigin: "", icon: null, iconMissing: false, pageLoads: 0, server: null };

async function startFiles() {
  files.server = await listen((req, res) => {
    if (req.url === "/icon.png" && !files.iconMissing) {
      res.writeHead(200, { "content-type": "image/png" }).end(files.icon);
      return;
    }
    if (req.url === "/" || req.url === "/index.html") files.pageLoads += 1;
    res.writeHead(200, { "content-type": "text/html" }).end(buildPage(files.appOrigin));
  });
}

const pageUrl = () => `${originOf(files.server)}/index.html`;
const appUrl = () => `${files.appOrigin}/app`;

// Records every text given to #retrying, including ones replaced within the same task.
function recordRetryingTexts() {
  window.retryingTexts = [];
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.target.id !== "retrying") continue;
      for (const node of record.addedNodes) window.retryingTexts.push(node.textContent);
    }
  }).observe(document, { childList: true, subtree: true });
}

let browser;
let context;

async function newPage({ colorScheme = "light", viewport = { width: 1280, height: 832 } } = {}) {
  context = await browser.newContext({ colorScheme, viewport });
  const page = await context.newPage();
  await page.addInitScript(recordRetryingTexts);
  await page.clock.install({ time: CLOCK_START });
  await page.clock.pauseAt(CLOCK_START + 1000);
  return page;
}

const countdown = (left) => `Trying again in ${left}s…`;

async function waitForRetrying(page, text) {
  const exact = new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`);
  await page.locator("#retrying", { hasText: exact }).waitFor({ timeout: 5000 });
}

async function waitUntil(condition, what) {
  for (let i = 0; i < 100; i += 1) {
    if (condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`timed out waiting for ${what}`);
}

// Loads the page with the probe failing and waits for the first countdown text.
async function openOffline(page) {
  app.health = "drop";
  await page.goto(pageUrl());
  await waitForRetrying(page, countdown(10));
}

// A stand-in icon when the real one has not been drawn yet; it is never committed.
async function placeholderIcon() {
  const page = await browser.newPage({ viewport: { width: 128, height: 128 } });
  await page.setContent('<body style="margin:0;background:#5b6cf0">');
  const png = await page.screenshot({ clip: { x: 0, y: 0, width: 128, height: 128 } });
  await page.close();
  return png;
}

before(async () => {
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  files.icon = existsSync(ICON_PATH) ? readFileSync(ICON_PATH) : await placeholderIcon();
  await startApp();
  await startFiles();
  mkdirSync(ARTIFACTS, { recursive: true });
});

beforeEach(() => {
  app.health = 200;
  app.probes = 0;
  files.appOrigin = app.origin;
  files.iconMissing = false;
  files.pageLoads = 0;
});

// Each test gets a fresh context; closing it ends the page's timers and open probes.
afterEach(async () => {
  await context?.close();
  context = undefined;
});

after(async () => {
  await browser?.close();
  if (app.server) await stop(app.server);
  if (files.server) await stop(files.server);
});

describe("startup page", () => {
  describe("server answers", () => {
    for (const status of [200, 404, 500]) {
      test(`HTTP ${status} opens the app at once, and back does not return`, LIMIT, async () => {
        app.health = status;
        const page = await newPage();
        await page.goto(pageUrl());
        await page.waitForURL(appUrl(), { timeout: 5000 });

        // The tab's first entry is about:blank; the startup page must be gone from between.
        assert.equal(await page.evaluate(() => history.length), 2);
        await page.goBack();
        assert.equal(page.url(), "about:blank");
        assert.equal(files.pageLoads, 1);
      });
    }
  });

  describe("server unreachable", () => {
    test("an answer stored by an earlier probe does not count", LIMIT, async () => {
      const page = await newPage();
      await page.goto(pageUrl());
      await page.waitForURL(appUrl(), { timeout: 5000 });

      app.health = "drop";
      await page.goto(pageUrl());
      await waitForRetrying(page, countdown(10));
    });

    test("a refused probe shows offline, counts down, then checks again", LIMIT, async () => {
      files.appOrigin = await refusingOrigin();
      const page = await newPage();
      await page.goto(pageUrl());
      await waitForRetrying(page, countdown(10));
      assert.equal(await page.isHidden("#loading"), true);
      assert.equal(await page.isVisible("#offline"), true);

      for (let left = 9; left >= 1; left -= 1) {
        await page.clock.runFor(1000);
        assert.equal(await page.textContent("#retrying"), countdown(left));
      }
      await page.clock.runFor(1000);
      await waitForRetrying(page, countdown(10));

      const seconds = [10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0].map(countdown);
      assert.deepEqual(await page.evaluate(() => window.retryingTexts), [
        "Trying again…",
        "Checking…",
        ...seconds,
        "Checking…",
        countdown(10),
      ]);
      assert.equal(await page.isHidden("#loading"), true);
    });

    test("a stalled probe counts as unreachable after 4000 ms", LIMIT, async () => {
      app.health = "stall";
      const page = await newPage();
      await page.goto(pageUrl());
      await waitUntil(() => app.probes === 1, "the probe");

      await page.clock.runFor(3999);
      assert.equal(await page.isVisible("#loading"), true);
      assert.equal(await page.isHidden("#offline"), true);

      await page.clock.runFor(1);
      await waitForRetrying(page, countdown(10));
      assert.equal(await page.isVisible("#offline"), true);
    });

    test("Retry now stops the countdown; a failed check counts from 10 again", LIMIT, async () => {
      const page = await newPage();
      await openOffline(page);
      await page.clock.runFor(3000);
      assert.equal(await page.textContent("#retrying"), countdown(7));

      app.health = "stall";
      await page.click("#retry");
      assert.equal(await page.textContent("#retrying"), "Checking…");
      await waitUntil(() => app.probes === 2, "the second probe");
      await page.clock.runFor(3999);
      assert.equal(await page.textContent("#retrying"), "Checking…");

      await page.clock.runFor(1);
      await waitForRetrying(page, countdown(10));
      await page.clock.runFor(1000);
      assert.equal(await page.textContent("#retrying"), countdown(9));
    });

    test("overlapping checks leave one countdown, started by the newer check", LIMIT, async () => {
      const page = await newPage();
      await openOffline(page);
      app.health = "stall";
      await page.click("#retry");
      await waitUntil(() => app.probes === 2, "the first retry's probe");
      await page.clock.runFor(2000);
      await page.click("#retry");
      await waitUntil(() => app.probes === 3, "the second retry's probe");

      await page.clock.runFor(2000); // the first retry gives up
      assert.equal(await page.textContent("#retrying"), "Checking…");
      await page.clock.runFor(2000); // the second one gives up
      await waitForRetrying(page, countdown(10));
      await page.clock.runFor(3000);

      const texts = await page.evaluate(() => window.retryingTexts);
      const afterChecks = texts.slice(texts.lastIndexOf("Checking…") + 1);
      assert.deepEqual(afterChecks, [10, 9, 8, 7].map(countdown));
    });

    test("the online event checks at once", LIMIT, async () => {
      const page = await newPage();
      await openOffline(page);
      await page.clock.runFor(3000);

      app.health = 200;
      await context.setOffline(true);
      await context.setOffline(false);
      await page.waitForURL(appUrl(), { timeout: 5000 });
      assert.equal(app.probes, 2);
    });

    test("Open offline copy goes to the app without a probe", LIMIT, async () => {
      const page = await newPage();
      await openOffline(page);

      await page.click("#offlineCopy");
      await page.waitForURL(appUrl(), { timeout: 5000 });
      assert.equal(app.probes, 1);
    });
  });

  describe("document", () => {
    // ctest names the page that the build packs and the origin it was made for.
    const built = process.env.LARKSPAN_BUILT_PAGE;
    test("is the page that the build embeds", { ...LIMIT, skip: !built && "no build given" }, () => {
      const origin = process.env.LARKSPAN_APP_ORIGIN;
      assert.equal(readFileSync(built, "utf8"), buildPage(origin));
    });

    test("carries its texts and roles to the letter", LIMIT, async () => {
      const page = await newPage();
      await openOffline(page);

      assert.equal(await page.title(), "Larkspan");
      const doc = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        charset: document.characterSet,
        viewport: document.querySelector('meta[name="viewport"]').content,
        role: document.querySelector("main").getAttribute("role"),
        live: document.querySelector("main").getAttribute("aria-live"),
        spinnerHidden: document.querySelector("#loading .spinner").getAttribute("aria-hidden"),
        iconAlt: document.querySelector("main img").getAttribute("alt"),
      }));
      assert.deepEqual(doc, {
        lang: "en",
        charset: "UTF-8",
        viewport: "width=device-width, initial-scale=1",
        role: "status",
        live: "polite",
        spinnerHidden: "true",
        iconAlt: "",
      });

      const texts = [
        ["#loading h1", "Opening Larkspan…"],
        ["#offline h1", "You're offline"],
        [
          "#offline p:first-of-type",
          "Can't reach the server right now. This window will open the app as soon as you're back online.",
        ],
        ["#offlineCopy", "Open offline copy"],
        ["#retry", "Retry now"],
        [
          "#offline p:last-of-type",
          "The offline copy has everything you've synced on this PC; changes sync when you reconnect.",
        ],
      ];
      for (const [selector, text] of texts) {
        assert.equal(await page.textContent(selector), text, selector);
      }
    });

    test("shows the icon at 56 px", LIMIT, async () => {
      app.health = "stall";
      const page = await newPage();
      await page.goto(pageUrl());
      const icon = page.locator("main img");
      await icon.waitFor();
      await page.waitForFunction(() => document.querySelector("main img").complete);
      const size = await icon.evaluate((img) => [img.naturalWidth, img.width, img.height]);
      assert.deepEqual(size, [128, 56, 56]);
    });

    test("removes the icon when it fails to load", LIMIT, async () => {
      files.iconMissing = true;
      const page = await newPage();
      await openOffline(page);
      await page.locator("main img").waitFor({ state: "detached", timeout: 5000 });
      await page.screenshot({ path: `${ARTIFACTS}/startup-page-icon-missing.png` });
    });
  });

  describe("appearance", () => {
    const accents = [
      ["light", "rgb(217, 72, 15)", "rgb(247, 247, 245)"],
      ["dark", "rgb(255, 122, 69)", "rgb(26, 26, 25)"],
    ];
    for (const [colorScheme, accent, background] of accents) {
      test(`${colorScheme}: primary button in the accent with white text`, LIMIT, async () => {
        const page = await newPage({ colorScheme });
        await openOffline(page);
        const style = await page.evaluate(() => {
          const button = getComputedStyle(document.getElementById("offlineCopy"));
          return {
            background: button.backgroundColor,
            color: button.color,
            page: getComputedStyle(document.body).backgroundColor,
          };
        });
        const white = "rgb(255, 255, 255)";
        assert.deepEqual(style, { background: accent, color: white, page: background });
      });
    }

    const layouts = [
      ["wide", { width: 1280, height: 832 }, 420, false],
      ["narrow", { width: 400, height: 832 }, 360, true],
    ];
    for (const [name, viewport, cardWidth, wrapped] of layouts) {
      for (const colorScheme of ["light", "dark"]) {
        const title = `${name} ${colorScheme}: card ${cardWidth} px, buttons wrapped: ${wrapped}`;
        test(title, LIMIT, async () => {
          const page = await newPage({ colorScheme, viewport });
          await openOffline(page);
          await page.waitForFunction(() => document.querySelector("main img").complete);

          const card = await page.locator("main").boundingBox();
          assert.equal(card.width, cardWidth);
          const copy = await page.locator("#offlineCopy").boundingBox();
          const retry = await page.locator("#retry").boundingBox();
          assert.equal(retry.y > copy.y, wrapped);
          const path = `${ARTIFACTS}/startup-page-${colorScheme}-${viewport.width}.png`;
          await page.screenshot({ path });
        });
      }
    }

    test("loading state with the spinner", LIMIT, async () => {
      app.health = "stall";
      const page = await newPage();
      await page.goto(pageUrl());
      await page.waitForFunction(() => document.querySelector("main img").complete);
      const spinner = await page.locator(".spinner").evaluate((el) => {
        const style = getComputedStyle(el);
        const { borderTopWidth, animationDuration, animationIterationCount } = style;
        return [el.offsetWidth, borderTopWidth, animationDuration, animationIterationCount];
      });
      assert.deepEqual(spinner, [22, "3px", "0.8s", "infinite"]);
      const path = `${ARTIFACTS}/startup-page-loading-light-1280.png`;
      await page.screenshot({ path, animations: "disabled" });
    });
  });
});
