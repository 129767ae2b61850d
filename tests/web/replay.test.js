// Replays across the page and the native game: an attempt played with touch in the page and
// saved through the page's "Save replay" plays natively with the same trace, and a native
// attempt opened in the page through "Open replay" plays there with the same trace. Level 1 is a
// stickman level, where both builds compute the same (docs/web.md).
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness.js');

const env = h.useBrowser();
const noNative = !fs.existsSync(h.nativeBinary) && 'no native build';

// The trace lines of the page from its last scene line of level 1 on (the page's own attempt, or
// the replay the page reloaded to play).
function fromLevel(log) {
  const at = log.traceText.findLastIndex((l) => l.includes('"type":"scene","index":1'));
  assert.ok(at >= 0, 'level 1 was built');
  return log.traceText.slice(at);
}

// The centre of a page element, in CSS pixels.
async function centre(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

test('an attempt played with touch in the page replays natively with the same trace',
     { skip: noNative }, async () => {
  const { context, page, log } = await h.phonePage(env.browser);
  await page.goto(`${env.server.url}?trace=-&watch=Player`);
  await h.tapToStart(page, log);
  // A drag to the right and back with one finger.
  const xs = [];
  for (let x = 150; x <= 290; x += 7) xs.push(x);
  for (let x = 290; x >= 120; x -= 9) xs.push(x);
  await h.fingerDrag(context, page, h.phone.height * 0.8, xs);
  await page.waitForTimeout(1500);

  const [x, yButton] = await centre(page, '#save-replay');
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.touchscreen.tap(x, yButton)]);
  const file = path.join(h.tempDir('replay'), 'page.replay');
  await download.saveAs(file);
  await page.waitForTimeout(200);  // the console's last lines
  const played = fromLevel(log);

  const native = execFileSync(h.nativeBinary, ['--headless', '--watch', 'Player', '--replay', file],
                              { encoding: 'utf8' }).trimEnd().split('\n');
  assert.ok(native.length > 100, `the replay has something to compare (${native.length} lines)`);
  assert.ok(native.some((l) => l.includes('"placement"') && !l.includes('"position":[0,')),
            'the player moved');
  assert.deepEqual(native, played.slice(0, native.length));
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
});

test('a native attempt opened in the page plays there with the same trace',
     { skip: noNative }, async () => {
  const dir = h.tempDir('replay');
  const file = path.join(dir, 'native.replay');
  const played = execFileSync(h.nativeBinary, [
    '--headless', '--scene', '1', '--seconds', '8', '--autoplay', '--watch', 'Player',
    '--record', file, '--screen', '780x1688'], { encoding: 'utf8' }).trimEnd().split('\n');
  const { context, page, log } = await h.phonePage(env.browser);
  await page.goto(`${env.server.url}?trace=-&watch=Player`);
  await h.firstFrame(page);
  const chooser = page.waitForEvent('filechooser');
  const [x, y] = await centre(page, '#open-replay');
  await page.touchscreen.tap(x, y);
  await (await chooser).setFiles(file);
  // The page reloads to play it, and holds its last frame at the end.
  await page.waitForURL(/replay=/);
  await h.firstFrame(page);
  await h.traceRecord(page, log, (r) => r.type === 'placement' && Math.abs(r.t - 8) < 1e-3, 30000);
  await page.waitForTimeout(300);
  assert.ok(played.length > 100);
  assert.deepEqual(fromLevel(log), played);
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
});
