// The page on three shapes of a touch screen: a phone upright, the same phone held sideways and a
// tablet upright. Upright, the game fills the page; sideways, it keeps its portrait picture in the
// middle with bars beside it, the left bar says to turn the phone, a tap on a bar does nothing
// and a tap and a swipe in the picture play the game.
// Needs the browser build (scripts/web.sh --no-serve) and Debian's Chromium.
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness.js');

const env = h.useBrowser();
const shots = h.tempDir('shapes');

const { traceRecord } = h;

// The colours of a screenshot at points given in CSS pixels, read in the page from the PNG.
async function colours(page, file, points) {
  const png = await page.screenshot({ path: file });
  return h.readPng(page, png, ({ px, width, ratio }, points) => points.map(([x, y]) => {
    const at = (Math.round(y * ratio) * width + Math.round(x * ratio)) * 4;
    return [px[at], px[at + 1], px[at + 2]];
  }), points);
}

const black = (rgb) => rgb.every((v) => v <= 8);

const shapes = [
  { name: 'phone upright', width: 390, height: 844, bars: false },
  { name: 'phone sideways', width: 844, height: 390, bars: true },
  { name: 'tablet upright', width: 820, height: 1180, bars: false },
];

for (const shape of shapes) {
  test(`the page on a ${shape.name} (${shape.width}x${shape.height})`, async () => {
    const { context, page, log } = await h.phonePage(env.browser, 2, shape);
    await page.goto(`${env.server.url}?trace=-&watch=Player`);
    await page.waitForFunction(() => window.Module && Module.ricochetFrames > 2, null,
                               { timeout: 30000 });
    const { w, h: ph } = { w: shape.width, h: shape.height };
    // The play area: as tall as the page, at most 3:4 wide, centred.
    const areaW = Math.min(w, ph * 0.75), left = (w - areaW) / 2;
    const hint = await page.evaluate(() => {
      const e = document.getElementById('turn');
      const r = e.getBoundingClientRect();
      return { display: getComputedStyle(e).display, text: e.textContent, right: r.right };
    });
    const file = path.join(shots, `${shape.width}x${shape.height}.png`);
    const [barLeft, barRight, centre, inside] = await colours(page, file, [
      [Math.max(2, left / 2), 10], [Math.min(w - 2, w - left / 2), ph - 10], [w / 2, ph / 2],
      [left + 6, 10],
    ]);
    console.log(`screenshot: ${file}`);
    assert.ok(!black(centre), `${shape.name}: the game is drawn in the middle (${centre})`);
    assert.ok(!black(inside), `${shape.name}: the play area reaches x=${left + 6} (${inside})`);
    if (shape.bars) {
      assert.ok(black(barLeft) && black(barRight), `bars beside the picture: ${barLeft} ${barRight}`);
      assert.equal(hint.display, 'flex', 'the hint shows on a phone held sideways');
      assert.match(hint.text, /^Turn your phone/);
      assert.ok(hint.right <= left + 1, `the hint stays on the left bar (${hint.right} > ${left})`);
      // A tap on the hint, on the bar, starts nothing.
      await page.touchscreen.tap(left / 2, ph / 2);
      await page.waitForTimeout(300);
      assert.equal(log.trace.some((r) => r.event === 'onGameStart'), false,
                   'a tap on a bar reaches nothing');
    } else {
      assert.ok(!black(barLeft) && !black(barRight), `${shape.name}: no bars (${barLeft} ${barRight})`);
      assert.equal(hint.display, 'none', 'no hint upright');
    }

    // The tap that starts the level, in the middle of the picture.
    await page.touchscreen.tap(w / 2, ph / 2);
    await traceRecord(page, log, (r) => r.event === 'onGameStart');

    // A swipe to the right over the lower part of the picture: the player follows it.
    const placements = () => log.trace.filter((r) => r.type === 'placement' && r.entity === 'Player');
    const beforeX = placements().at(-1).position[0];
    const cdp = await context.newCDPSession(page);
    const y = ph * 0.8;
    const touch = (type, x) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
    });
    const from = left + areaW * 0.3, to = left + areaW * 0.6;
    await touch('touchStart', from);
    for (let x = from; x <= to; x += areaW * 0.02) {
      await touch('touchMove', x);
      await page.waitForTimeout(16);
    }
    await page.waitForTimeout(300);
    const movedX = placements().at(-1).position[0];
    await touch('touchEnd', to);
    assert.ok(movedX - beforeX > 0.3, `the player stayed at x=${beforeX} (now ${movedX})`);
    const playing = path.join(shots, `${shape.width}x${shape.height}-playing.png`);
    await page.screenshot({ path: playing });
    console.log(`screenshot: ${playing}`);

    assert.deepEqual(log.errors, [], 'no console errors');
    await context.close();
  });
}
