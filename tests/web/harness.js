// Shared pieces of the browser tests: a static server for the built page on 127.0.0.1, Debian's
// Chromium through playwright-core, and a phone-sized page with touch.
'use strict';
const fs = require('node:fs');
const { spawn } = require('node:child_process');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const repo = path.resolve(__dirname, '..', '..');
const buildDir = process.env.RICOCHET_WEB_BUILD || path.join(repo, 'build-web', 'app');
const nativeBinary = process.env.RICOCHET_BINARY || path.join(repo, 'build', 'app', 'ricochet');

// Serves `dir` on an address of its own on 127.0.0.1 (port chosen by the system), through the
// game's own server (scripts/web-serve.py: compressed copies, revalidated answers); `log` names
// a file for its access log.
function serve(dir = buildDir, log = null) {
  const args = [path.join(repo, 'scripts', 'web-serve.py'), dir, '--port', '0'];
  if (log) args.push('--log', log);
  const child = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`web-serve.py ended (${code}) before serving`)));
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /serving on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (!m) return;
      child.removeAllListeners('exit');
      resolve({ url: m[1], close: () => new Promise((r) => { child.once('exit', r); child.kill(); }) });
    });
  });
}

// Playwright passes --no-sandbox itself when running as root.
const browserOptions = {
  executablePath: process.env.RICOCHET_CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--no-first-run', '--disable-quic'],
};
function launch() {
  return chromium.launch(browserOptions);
}

const phone = { width: 390, height: 844, deviceScaleFactor: 2 };

// CSS pixels per canvas unit of the game's screens on a page of `size`: the canvas scales its
// 1080x1920 reference by the blend of width and height ratios, or by the width ratio where that
// is smaller (a page narrower than 9:16).
function canvasScale(size = phone) {
  return Math.min(Math.sqrt((size.width / 1080) * (size.height / 1920)), size.width / 1080);
}

// A browser with a profile of its own in `dir`, showing a phone-sized page with touch (what a
// private window cannot do: install the page as an app).
function launchProfile(dir) {
  return chromium.launchPersistentContext(dir, {
    ...browserOptions, viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.deviceScaleFactor, hasTouch: true, isMobile: true,
  });
}

// A phone's page with touch, in a fresh browser context of its own (its IndexedDB, where the
// store lives, starts empty). Collects console lines; `trace` holds the game's trace records
// and `traceText` their lines as written. `size` gives the page another shape.
async function phonePage(browser, deviceScaleFactor = phone.deviceScaleFactor, size = phone) {
  const context = await browser.newContext({
    viewport: { width: size.width, height: size.height },
    deviceScaleFactor, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const log = { lines: [], errors: [], trace: [], traceText: [] };
  page.on('console', (msg) => {
    const text = msg.text();
    log.lines.push(`${msg.type()}: ${text}`);
    if (msg.type() === 'error') log.errors.push(text);
    if (text.startsWith('{"t":')) {
      try { log.trace.push(JSON.parse(text)); log.traceText.push(text); } catch (e) { log.errors.push(`bad trace line ${text}`); }
    }
  });
  page.on('pageerror', (err) => log.errors.push(String(err)));
  return { context, page, log };
}

// Waits until a record of `log.trace` (a phonePage's) passes `match`; returns it.
async function traceRecord(page, log, match, timeout = 30000) {
  const start = Date.now();
  for (;;) {
    const found = log.trace.find(match);
    if (found) return found;
    if (Date.now() - start > timeout) throw new Error(`no such trace record in ${timeout} ms`);
    await page.waitForTimeout(50);
  }
}

// Decodes a screenshot (PNG bytes) in the page and returns what `reader` makes of its pixels:
// reader({ px, width, height, ratio }, arg) runs in the page (so it uses no outside names), with
// `px` the RGBA bytes row by row from the top and `ratio` the page's device pixel ratio.
async function readPng(page, png, reader, arg = null) {
  return page.evaluate(async ([data, source, arg]) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const read = (0, eval)(`(${source})`);
    return read({ px, width: c.width, height: c.height, ratio: devicePixelRatio }, arg);
  }, [png.toString('base64'), reader.toString(), arg]);
}

// The built page's server and the browser, started before a file's tests and stopped after them:
// `const env = useBrowser();` then `env.server.url`, `env.browser` inside the tests.
function useBrowser() {
  const { before, after } = require('node:test');
  const env = {};
  before(async () => {
    env.server = await serve();
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });
  return env;
}

// Waits until the page has shown a few frames of the game.
async function firstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.ricochetFrames > 2, null,
                             { timeout: 30000 });
}

// A reader of values in the page that, unlike page.evaluate, does not act as a user gesture (the
// browser's autoplay rule would take one for the page's first tap): `await read('Module.x')`.
async function quietReader(context, page) {
  const cdp = await context.newCDPSession(page);
  return async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  };
}

// Shows or hides the page's tab as far as the page can tell (document.hidden and a
// visibilitychange event), as a phone does when another app comes to the front.
function setHidden(page, hidden) {
  return page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState',
                          { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Waits until the page's service worker controls it; returns the caches it keeps.
async function offlineReady(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
    return caches.keys();
  });
}

// Waits for level 1 and its first frames, then taps the screen's middle and waits for the game
// to start, as a player does at TAP TO START.
async function tapToStart(page, log) {
  await firstFrame(page);
  await traceRecord(page, log, (r) => r.type === 'scene' && r.index === 1);
  await page.touchscreen.tap(phone.width / 2, phone.height / 2);
  await traceRecord(page, log, (r) => r.event === 'onGameStart');
}

// Drags one finger along `xs` (CSS px, one move every `stepMs`) at height `y` through Chromium's
// own touch input, and lifts it at the end.
async function fingerDrag(context, page, y, xs, stepMs = 16) {
  const cdp = await context.newCDPSession(page);
  const touch = (type, x) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
  });
  await touch('touchStart', xs[0]);
  for (const x of xs.slice(1)) {
    await touch('touchMove', x);
    await page.waitForTimeout(stepMs);
  }
  await touch('touchEnd', xs.at(-1));
}

function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `ricochet-web-${name}-`));
}

module.exports = { repo, buildDir, nativeBinary, serve, launch, launchProfile, phone, canvasScale,
                   phonePage, traceRecord, readPng, useBrowser, firstFrame, quietReader, setHidden,
                   offlineReady, tapToStart, fingerDrag, tempDir };
