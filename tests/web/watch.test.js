// WATCH AGAIN in a phone's page, tapped where it shows on the success and failure screens: the
// attempt just finished plays again, the screen comes back, and the screen's own button then
// loads what it loads without a watch.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');

const env = h.useBrowser();

// On the screens (levels/templates/*_screen.json) the button is centred 250 canvas units below
// the middle and is 190 high; WATCH AGAIN is as wide, 0.8 of its height, and its top half the
// button's height below the button: centred 516 below the middle.
const button = { y: 250, rgb: [255, 176, 34] };
const watchAgain = { y: 516, rgb: [217, 224, 242] };

// The colours at `points` ({x, y} in CSS px) of a screenshot of the page.
async function coloursAt(page, points) {
  const png = await page.screenshot();
  return h.readPng(page, png, ({ px, width, ratio }, points) => points.map(({ x, y }) => {
    const at = (Math.round(y * ratio) * width + Math.round(x * ratio)) * 4;
    return [px[at], px[at + 1], px[at + 2]];
  }), points);
}

// The screen's button and WATCH AGAIN below it, both showing; `name` says when.
async function expectScreen(page, name) {
  const scale = h.canvasScale();
  // Left of the middle, where WATCH AGAIN's plate has no letters.
  const x = h.phone.width / 2 - 280 * scale;
  const seen = await coloursAt(page, [button, watchAgain].map(
    (b) => ({ x, y: h.phone.height / 2 + b.y * scale })));
  [button, watchAgain].forEach((want, i) => {
    const near = seen[i].every((v, c) => Math.abs(v - want.rgb[c]) <= 40);
    assert.ok(near, `${name}: ${seen[i]} at ${want.y} below the middle, not ${want.rgb}`);
  });
}

// A tap centred across the page, `units` canvas units below its middle.
function tapBelowMiddle(page, units) {
  return page.touchscreen.tap(h.phone.width / 2, h.phone.height / 2 + units * h.canvasScale());
}

// The trace lines from the `n`th build of level 1 (1 first) on, up to the first line that `end`
// matches (left out); publisher calls left out, which a watch does not repeat.
function segment(log, n, end) {
  const lines = log.traceText.filter((l) => !l.includes('"publisher"'));
  const from = lines.findIndex((l) => l.includes('"type":"scene","index":1,') && --n === 0);
  assert.ok(from >= 0, 'level 1 was built');
  const to = lines.findIndex((l, i) => i > from && end(JSON.parse(l)));
  return lines.slice(from, to < 0 ? lines.length : to);
}

// Level 1 ended by a developer key after a tap and a drag; the screen its ending shows, and the
// scene its own button loads.
const endings = [
  { screen: 'failure', key: 'l', entity: 'LevelFailedUI', event: 'onLevelFailed', next: 1 },
  { screen: 'success', key: 'w', entity: 'LevelSuccessUI', event: 'onLevelSuccess', next: 2 },
];

for (const c of endings) {
  test(`WATCH AGAIN on the ${c.screen} screen, tapped, plays the attempt again; then its button`,
       { timeout: 120000 }, async () => {
    const { context, page, log } = await h.phonePage(env.browser);
    await page.goto(`${env.server.url}?dev&trace=-&watch=Player`);
    await h.tapToStart(page, log);
    const drag = [];
    for (let x = 150; x <= 290; x += 7) drag.push(x);
    await h.fingerDrag(context, page, h.phone.height * 0.8, drag);
    await page.keyboard.press(c.key);
    await h.traceRecord(page, log, (r) => r.type === 'spawn' && r.entity === c.entity);
    await page.waitForTimeout(1000);  // the background fades in, then the buttons show
    await expectScreen(page, 'the attempt ended');
    const publisher = log.traceText.filter((l) => l.includes('"publisher"'));

    await tapBelowMiddle(page, watchAgain.y);
    const watch = await h.traceRecord(page, log, (r) => r.type === 'watch');
    const end = await h.traceRecord(page, log, (r) => r.type === 'watch_end', 60000);
    await page.waitForTimeout(300);
    // The attempt from its scene on, as it was played up to the tap on WATCH AGAIN (the tap's
    // own frames left out), and the player moved in it.
    const played = segment(log, 1, (r) => r.type === 'watch');
    const watched = segment(log, 2, (r) => r.type === 'watch_end');
    assert.ok(watch.frames > 60, `the watch plays the attempt (${watch.frames} frames)`);
    assert.ok(watched.length > watch.frames, `the watch traced ${watched.length} lines`);
    assert.deepEqual(watched, played.slice(0, watched.length), 'the watch plays as it was played');
    const lastT = (lines) => JSON.parse(lines.at(-1)).t;
    assert.ok(lastT(played) - lastT(watched) < 1, 'the watch goes on to the tap');
    assert.equal(log.trace.filter((r) => r.event === c.event).length, 2, 'the attempt ends again');
    const xs = watched.map((l) => JSON.parse(l)).filter((r) => r.type === 'placement')
      .map((r) => r.position[0]);
    assert.ok(new Set(xs).size > 1, 'the watch moves the player');
    await expectScreen(page, 'after the watch');
    assert.deepEqual(log.traceText.filter((l) => l.includes('"publisher"')), publisher,
                     'the publisher hears nothing of the watch');

    await tapBelowMiddle(page, button.y);
    const next = await h.traceRecord(page, log, (r) => r.type === 'scene' &&
                                     log.trace.indexOf(r) > log.trace.indexOf(end));
    assert.equal(next.index, c.next, `the screen's button loads scene ${c.next}`);
    assert.equal(log.trace.filter((r) => r.type === 'watch').length, 1, 'one watch');
    assert.deepEqual(log.errors, [], 'no console errors');
    await context.close();
  });
}
