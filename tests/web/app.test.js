// The page as an installed phone app: installable, playable offline, replaced whole by a new
// build, and small on the wire. Needs the browser build (scripts/web.sh --no-serve) and Debian's
// Chromium.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { test, before, after } = require('node:test');
const h = require('./harness.js');

let browser;
before(async () => { browser = await h.launch(); });
after(async () => { await browser?.close(); });

// Waits until the page's origin keeps exactly one build: `build`.
async function cachesHold(page, build, timeout = 30000) {
  const start = Date.now();
  let keys;
  while (Date.now() - start < timeout) {
    keys = await page.evaluate(() => caches.keys());
    if (keys.length === 1 && keys[0] === `ricochet-${build}`) return;
    await page.waitForTimeout(200);
  }
  throw new Error(`the caches hold ${keys}, not build ${build}, after ${timeout} ms`);
}

// A copy of the build that a test may change and pack again.
function buildCopy(name) {
  const dir = path.join(h.tempDir(name), 'app');
  fs.cpSync(h.buildDir, dir, { recursive: true });
  return dir;
}

test('the page is an installable app: a valid manifest, its icons, a service worker', { timeout: 60000 }, async () => {
  const server = await h.serve();
  // A browser profile of its own: Chromium installs nothing from a private window.
  const context = await h.launchProfile(h.tempDir('profile'));
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(server.url);
  await h.firstFrame(page);
  await h.offlineReady(page);
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'Chromium finds nothing against installing it');
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest parses without a complaint');
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.orientation, 'portrait');
  for (const icon of parsed.icons) {
    const res = await page.request.get(new URL(icon.src, server.url).href);
    assert.equal(res.status(), 200, `${icon.src} is served`);
    // A PNG's header holds its size: the icon is as big as the manifest says.
    const png = await res.body();
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
  }
  assert.deepEqual(errors, [], 'no console errors');
  await context.close();
  await server.close();
});

test('loaded once, the game plays offline and keeps what was won there', { timeout: 120000 },
     async () => {
  const server = await h.serve();
  const { context, page, log } = await h.phonePage(browser);
  await page.goto(server.url);
  await h.firstFrame(page);
  await h.offlineReady(page);

  await context.setOffline(true);
  let fromNetwork = 0;
  page.on('response', (r) => { if (!r.fromServiceWorker()) fromNetwork++; });
  log.trace.length = 0;
  await page.goto(`${server.url}?dev&trace=-`);
  await h.tapToStart(page, log);
  await page.keyboard.press('w');  // the developer key that wins the level
  await h.traceRecord(page, log, (r) => r.type === 'spawn' && r.entity === 'LevelSuccessUI');
  await page.waitForTimeout(1000);  // its background fades in, then its button shows
  const saves = await page.evaluate(() => Module.ricochetSaves);
  const scale = Math.sqrt((h.phone.width / 1080) * (h.phone.height / 1920));
  await page.touchscreen.tap(h.phone.width / 2, h.phone.height / 2 + 250 * scale);
  await h.traceRecord(page, log, (r) => r.type === 'scene' && r.index === 2);
  await page.waitForFunction((n) => Module.ricochetSaves > n, saves, { timeout: 10000 });
  assert.equal(fromNetwork, 0, 'nothing came from the network while offline');

  await context.setOffline(false);
  log.trace.length = 0;
  await page.goto(`${server.url}?trace=-`);
  await h.firstFrame(page);
  const resumed = await h.traceRecord(page, log, (r) => r.type === 'scene' && r.index > 0);
  assert.equal(resumed.index, 2, 'back online, the game resumes at the level won offline');
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
  await server.close();
});

test('a new build replaces the old one whole on the next load', { timeout: 120000 }, async () => {
  const dir = buildCopy('update');
  const server = await h.serve(dir);
  const { context, page, log } = await h.phonePage(browser);
  await page.goto(server.url);
  await h.firstFrame(page);
  const oldBuild = await page.evaluate(() => Module.build);
  assert.deepEqual(await h.offlineReady(page), [`ricochet-${oldBuild}`]);

  // The new build: one file changed, packed again as the build does.
  fs.appendFileSync(path.join(dir, 'ricochet.js'), '\n// the next build\n');
  const newBuild = execFileSync('bash', [path.join(h.repo, 'scripts', 'web-pack.sh'), dir],
                                { encoding: 'utf8' }).trim();
  assert.notEqual(newBuild, oldBuild);

  // The next load still runs the old build whole, from its cache; the browser's check of the
  // worker (asked for at once here, rather than waiting for the browser to get round to it)
  // fetches the new build and puts it in place of the old.
  await page.reload();
  await h.firstFrame(page);
  assert.equal(await page.evaluate(() => Module.build), oldBuild);
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await cachesHold(page, newBuild);

  const asked = [];
  page.on('request', (r) => asked.push(r.url()));
  await page.reload();
  await h.firstFrame(page);
  assert.equal(await page.evaluate(() => Module.build), newBuild, 'the page runs the new build');
  const gameFiles = asked.filter((u) => /ricochet\.(js|wasm|data)/.test(u));
  assert.ok(gameFiles.length >= 3, `the game's files were asked for: ${gameFiles}`);
  for (const u of gameFiles) assert.match(u, new RegExp(`\\?v=${newBuild}$`), u);
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
  await server.close();
});

test('the compressed copies decode to their files, and the page loads through them', { timeout: 60000 }, async () => {
  for (const f of ['ricochet.js', 'ricochet.wasm', 'ricochet.data', 'index.html', 'sw.js']) {
    const file = fs.readFileSync(path.join(h.buildDir, f));
    assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(h.buildDir, `${f}.br`))).equals(file),
              `${f}.br`);
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(h.buildDir, `${f}.gz`))).equals(file),
              `${f}.gz`);
  }
  // What the server sent for the page's first load (through its service worker), by its log.
  const accessLog = path.join(h.tempDir('encodings'), 'access.log');
  const server = await h.serve(h.buildDir, accessLog);
  const { context, page, log } = await h.phonePage(browser);
  await page.goto(server.url);
  await h.firstFrame(page);
  const encodings = {};
  for (const [, url, status, , encoding] of fs.readFileSync(accessLog, 'utf8').trim().split('\n')
    .map((l) => l.split(' '))) {
    const m = /ricochet\.(js|wasm|data)/.exec(url);
    if (m && status === '200') encodings[m[0]] = encoding;
  }
  assert.deepEqual(encodings, { 'ricochet.js': 'br', 'ricochet.wasm': 'br', 'ricochet.data': 'br' });
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
  await server.close();
});

test('the page\'s font is cut down and still draws every character the game can show', () => {
  const font = path.join(h.buildDir, 'font', 'game.ttf');
  const cmap = new Set(JSON.parse(execFileSync('/usr/bin/python3', ['-c',
    'import json, sys; from fontTools.ttLib import TTFont; '
    + 'print(json.dumps(sorted(TTFont(sys.argv[1]).getBestCmap())))', font], { encoding: 'utf8' })));
  const shown = new Set();
  for (let c = 0x20; c < 0x7f; ++c) shown.add(c);
  const levels = path.join(h.repo, 'levels');
  for (const f of fs.readdirSync(levels, { recursive: true }).filter((f) => f.endsWith('.json'))) {
    for (const ch of fs.readFileSync(path.join(levels, f), 'utf8')) {
      if (ch.codePointAt(0) >= 0x20) shown.add(ch.codePointAt(0));
    }
  }
  const missing = [...shown].filter((c) => !cmap.has(c)).map((c) => String.fromCodePoint(c));
  assert.deepEqual(missing, [], 'characters without a glyph in the page\'s font');
  assert.ok(shown.has(0x2699), 'the settings icon\'s gear is among them');
  const size = fs.statSync(font).size;
  assert.ok(size < 100000, `the page's font is ${size} bytes`);
});
