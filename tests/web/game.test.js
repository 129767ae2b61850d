// The game in a phone's browser, played as a player would: through touch on a phone-sized page.
// Needs the browser build (scripts/web.sh --no-serve) and Debian's Chromium.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const h = require('./harness.js');

let server, browser;
const shots = h.tempDir('shots');

before(async () => {
  server = await h.serve();
  browser = await h.launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const { traceRecord } = h;

// A screenshot that shows the game: many colours, neither blank nor one flat fill. Measured in
// the page itself by drawing the PNG onto a 2D canvas.
// `minColours`: a scene of the game shows many; a screen of flat panels (the success screen) few,
// and `probe` then names a pixel (CSS px) that must have a given colour within 40 per channel.
async function screenshot(page, name, { minColours = 40, probe = null } = {}) {
  const file = path.join(shots, `${name}.png`);
  const png = await page.screenshot({ path: file });
  const stats = await h.readPng(page, png, ({ px, width, height, ratio }, probe) => {
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < px.length; i += 4 * 97) {
      colours.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
      if (px[i] + px[i + 1] + px[i + 2] > 150) lit++;
    }
    let probed = null;
    if (probe) {
      const at = (Math.round(probe.y * ratio) * width + Math.round(probe.x * ratio)) * 4;
      probed = [px[at], px[at + 1], px[at + 2]];
    }
    return { colours: colours.size, lit, width, height, probed };
  }, probe);
  assert.equal(stats.width, h.phone.width * h.phone.deviceScaleFactor, `${name}: the page's width`);
  assert.ok(stats.colours > minColours,
            `${name}: only ${stats.colours} colours, the game is not drawn`);
  if (probe) {
    const near = stats.probed.every((v, i) => Math.abs(v - probe.rgb[i]) <= 40);
    assert.ok(near, `${name}: (${probe.x}, ${probe.y}) is ${stats.probed}, not ${probe.rgb}`);
  }
  assert.ok(stats.lit > 100, `${name}: the screenshot is nearly black`);
  return file;
}

test('the game in a phone page: loads cleanly, a tap starts, a swipe moves the player', async () => {
  const { context, page, log } = await h.phonePage(browser);
  await page.goto(`${server.url}?trace=-&watch=Player`);
  await h.firstFrame(page);
  await screenshot(page, '1-loaded');
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight,
             scrollable: document.documentElement.scrollHeight > innerHeight,
             loading: getComputedStyle(document.getElementById('loading')).display };
  });
  // The canvas fills the portrait screen at the device's pixel ratio.
  assert.deepEqual([canvas.cssW, canvas.cssH], [h.phone.width, h.phone.height]);
  assert.deepEqual([canvas.w, canvas.h],
                   [h.phone.width * h.phone.deviceScaleFactor, h.phone.height * h.phone.deviceScaleFactor]);
  assert.equal(canvas.scrollable, false);
  assert.equal(canvas.loading, 'none', 'the loading bar goes with the first frame');
  assert.equal(log.trace.some((r) => r.event === 'onGameStart'), false, 'waits for a tap');

  await page.touchscreen.tap(h.phone.width / 2, h.phone.height / 2);
  await traceRecord(page, log, (r) => r.event === 'onGameStart');
  await screenshot(page, '2-started');

  // A drag to the right: the player follows it.
  const placements = () => log.trace.filter((r) => r.type === 'placement' && r.entity === 'Player');
  const before = placements().at(-1).position[0];
  const cdp = await context.newCDPSession(page);
  const y = h.phone.height * 0.8;
  const touch = (type, x) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
  });
  await touch('touchStart', 150);
  for (let x = 150; x <= 290; x += 10) {
    await touch('touchMove', x);
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(300);
  const moved = placements().at(-1).position[0];
  await touch('touchEnd', 290);
  assert.ok(Math.abs(moved - before) > 0.5, `the player stayed at x=${before} (now ${moved})`);
  await screenshot(page, '3-swiped');

  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
});

// A tab in the background holds the game, as an unfocused window does; back in front it goes on.
test('a hidden tab pauses the game', async () => {
  const { context, page, log } = await h.phonePage(browser);
  // A fixed frame time: the bot's game then runs as the native headless one does, whatever
  // frame rate the page gets.
  await page.goto(`${server.url}?autoplay&dt=0.016666666666666666&trace=-`);
  await h.firstFrame(page);
  await traceRecord(page, log, (r) => r.event === 'onGameStart');
  const setHidden = (hidden) => h.setHidden(page, hidden);
  await setHidden(true);
  await page.waitForTimeout(200);
  const frames = await page.evaluate(() => Module.ricochetFrames);
  const lines = log.trace.length;
  await page.waitForTimeout(1000);
  assert.equal(await page.evaluate(() => Module.ricochetFrames), frames, 'no frames while hidden');
  assert.equal(log.trace.length, lines, 'no game time passes while hidden');
  await setHidden(false);
  await page.waitForFunction((n) => Module.ricochetFrames > n + 10, frames, { timeout: 10000 });
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
});

test('the bot wins the first level in the page; the button loads level 2, kept after a reload',
     { timeout: 240000 }, async () => {
  const { context, page, log } = await h.phonePage(browser);
  let vibrations = 0;
  await page.exposeFunction('countVibration', () => vibrations++);
  await context.addInitScript(() => {
    navigator.vibrate = () => { window.countVibration(); return true; };
  });
  // A fixed frame time: the bot's game then runs as the native headless one does, whatever
  // frame rate the page gets.
  await page.goto(`${server.url}?autoplay&dt=0.016666666666666666&trace=-`);
  await h.firstFrame(page);
  await traceRecord(page, log, (r) => r.event === 'onLevelSuccess', 180000);
  await traceRecord(page, log, (r) => r.type === 'spawn' && r.entity === 'LevelSuccessUI');
  await page.waitForTimeout(1000);  // its background fades in, then its button shows
  // The success screen's button: centred, 250 canvas units below the middle.
  const scale = h.canvasScale();
  // The screen is flat panels: its own green, and the button's orange above its caption.
  await screenshot(page, '4-won', {
    minColours: 3,
    probe: { x: h.phone.width / 2, y: h.phone.height / 2 + (250 - 55) * scale,
             rgb: [255, 176, 34] },
  });
  assert.ok(vibrations > 0, 'the game vibrated the phone');

  const savesBefore = await page.evaluate(() => Module.ricochetSaves);
  await page.touchscreen.tap(h.phone.width / 2, h.phone.height / 2 + 250 * scale);
  const next = await traceRecord(page, log, (r) => r.type === 'scene' && r.index === 2);
  assert.ok(next.name, 'level 2 is loaded');
  await h.firstFrame(page);
  await page.waitForTimeout(500);
  await screenshot(page, '5-level2');
  await page.waitForFunction((n) => Module.ricochetSaves > n, savesBefore, { timeout: 10000 });

  // A reload resumes at level 2: the store came back from the browser's storage.
  log.trace.length = 0;
  await page.goto(`${server.url}?trace=-`);
  await h.firstFrame(page);
  const resumed = await traceRecord(page, log, (r) => r.type === 'scene' && r.index > 0);
  assert.equal(resumed.index, 2, 'resumes at level 2');
  await screenshot(page, '6-reloaded');
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
});

test('a saved game the page cannot read is kept aside, a new one saves, and the player is told',
     async () => {
  const { context, page, log } = await h.phonePage(browser);
  await page.goto(`${server.url}?trace=-`);
  await h.firstFrame(page);
  const sentence = 'this is not a store, it is a sentence long enough';
  const file = await page.evaluate((text) => new Promise((resolve) => {
    const dir = '/persist/ricochet';
    try { FS.mkdir(dir); } catch (e) { /* there already */ }
    FS.writeFile(`${dir}/store.sqlite`, text);
    FS.syncfs(false, () => resolve(`${dir}/store.sqlite`));
  }), sentence);
  log.trace.length = 0;
  log.lines.length = 0;
  await page.reload();
  await h.firstFrame(page);
  const scene = await traceRecord(page, log, (r) => r.type === 'scene' && r.index > 0);
  assert.equal(scene.index, 1, 'starts at the first level');
  const mentions = log.lines.filter((l) => l.includes(file));
  assert.equal(mentions.length, 1, `one line names the file: ${JSON.stringify(log.lines)}`);
  const aside = /kept it as (\S+) and started a new store/.exec(mentions[0]);
  assert.ok(aside, `the line says where the file went: ${mentions[0]}`);
  assert.equal(await page.evaluate((p) => FS.readFile(p, { encoding: 'utf8' }), aside[1]), sentence,
               'the old file is kept as it was');
  await page.waitForFunction(() => Module.ricochetSaves > 0, null, { timeout: 10000 });
  await screenshot(page, '7-store-notice');
  await context.close();
});

// The page runs the same engine as the desktop: the same inputs and seed give the same trace.
test('a headless run in the page writes the native binary\'s trace byte for byte',
     { skip: !fs.existsSync(h.nativeBinary) && 'no native build' }, async () => {
  const args = ['--headless', '--autoplay', '--seed', '7', '--seconds', '12'];
  const native = execFileSync(h.nativeBinary, args, { encoding: 'utf8' }).trimEnd().split('\n');
  const { context, page, log } = await h.phonePage(browser);
  await page.goto(`${server.url}?headless&autoplay&seed=7&seconds=12`);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 60000 });
  await page.waitForTimeout(300);
  assert.ok(native.length > 50, 'the run has something to compare');
  assert.deepEqual(log.traceText, native);
  await context.close();
});
