// The page on displays of other refresh rates: the game still runs 60 steps a second, so the same
// swipe moves the player as far at 120 and at 30 animation frames a second as at the browser's
// own 60, and the game never updates more than 60 times a second.
// Needs the browser build (scripts/web.sh --no-serve) and Debian's Chromium.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');

const env = h.useBrowser();

// Runs in the page before the game: its animation frames come `hz` times a second of real time,
// as on a display of that rate (null keeps the browser's own), and every game update (a traced
// placement, one per step) is timed where it is written.
function fakeDisplay(hz) {
  const print = console.log;
  window.ricochetUpdates = [];
  console.log = function (...args) {
    if (typeof args[0] === 'string' && args[0].includes('"type":"placement"'))
      window.ricochetUpdates.push(performance.now());
    return print.apply(console, args);
  };
  if (!hz) return;
  let due = performance.now();
  window.requestAnimationFrame = (callback) => {
    const now = performance.now();
    // A frame that came late does not bring the next one forward.
    due = Math.max(due + 1000 / hz, now);
    return setTimeout(() => callback(performance.now()), due - now);
  };
  window.cancelAnimationFrame = (id) => clearTimeout(id);
}

// The player's x in the last placement traced so far.
function playerX(log) {
  const all = log.trace.filter((r) => r.type === 'placement' && r.entity === 'Player');
  return all.at(-1).position[0];
}

// A swipe of 140 CSS px to the right, 10 px every 16 ms. The finger rests a moment after it goes
// down and before it lifts, as a finger does, so that every move falls in a step where it is held.
async function swipe(context, page) {
  const cdp = await context.newCDPSession(page);
  const y = h.phone.height * 0.8;
  const touch = (type, x) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
  });
  await touch('touchStart', 150);
  await page.waitForTimeout(200);
  for (let x = 160; x <= 290; x += 10) {
    await touch('touchMove', x);
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(300);
  await touch('touchEnd', 290);
}

async function swipeAt(hz) {
  // Pixel ratio 1: software GL then keeps up with the frames on a busy machine.
  const { context, page, log } = await h.phonePage(env.browser, 1);
  await context.addInitScript(fakeDisplay, hz);
  await page.goto(`${env.server.url}?trace=-&watch=Player`);
  await page.waitForFunction(() => window.Module && Module.ricochetFrames > 2, null,
                             { timeout: 30000 });
  await page.waitForTimeout(1000);
  const from = await page.evaluate(() => performance.now());
  const start = playerX(log);
  await swipe(context, page);
  await page.waitForTimeout(1500);
  const to = await page.evaluate(() => performance.now());
  const updates = await page.evaluate(([a, b]) => ricochetUpdates.filter((t) => t >= a && t <= b).length,
                                      [from, to]);
  const moved = playerX(log) - start;
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
  return { moved, rate: updates / ((to - from) / 1000) };
}

test('the same swipe moves the player as far at 120 and 30 frames a second as at 60',
     { timeout: 120000 }, async (t) => {
  const at60 = await swipeAt(null);
  t.diagnostic(`60 Hz: moved ${at60.moved}, ${at60.rate.toFixed(1)} updates a second`);
  assert.ok(at60.moved > 0.5, `the swipe moves the player (${at60.moved})`);
  assert.ok(at60.rate <= 62, `${at60.rate} updates a second at 60 Hz`);
  for (const hz of [120, 30]) {
    const run = await swipeAt(hz);
    t.diagnostic(`${hz} Hz: moved ${run.moved}, ${run.rate.toFixed(1)} updates a second`);
    assert.ok(Math.abs(run.moved - at60.moved) <= 1e-3 * at60.moved,
              `${hz} Hz: moved ${run.moved}, at 60 Hz ${at60.moved}`);
    assert.ok(run.rate <= 62, `${hz} Hz: ${run.rate} updates a second`);
  }
});
