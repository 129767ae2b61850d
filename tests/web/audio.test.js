// The game's sound in a phone's browser: silent until the first tap (the autoplay rule), then
// playing; a hidden tab suspends it. Needs the browser build (scripts/web.sh --no-serve) and
// Debian's Chromium.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');

const env = h.useBrowser();
const { traceRecord } = h;

// Runs in the page before the game: keeps what the game's audio output gives the browser (the
// buffers SDL fills in its script processor), with the page's clock, and when each sound asked
// for was traced.
function listenToTheOutput() {
  window.output = { frames: 0, loudAt: null, peak: 0, soundsAt: [], tapAt: null };
  const make = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = make.apply(this, args);
    let fill = null;
    Object.defineProperty(node, 'onaudioprocess', { get: () => fill, set: (f) => { fill = f; } });
    node.addEventListener('audioprocess', (e) => {
      fill(e);
      const b = e.outputBuffer;
      output.frames += b.length;
      for (let c = 0; c < b.numberOfChannels; c++) {
        for (const v of b.getChannelData(c)) output.peak = Math.max(output.peak, Math.abs(v));
      }
      if (output.peak > 0 && output.loudAt === null) output.loudAt = performance.now();
    });
    return node;
  };
  const print = console.log;
  console.log = function (...args) {
    if (typeof args[0] === 'string' && args[0].includes('"type":"sound"'))
      output.soundsAt.push(performance.now());
    return print.apply(console, args);
  };
  window.addEventListener('touchend', () => { output.tapAt ??= performance.now(); }, true);
}

// The bot plays on its own from the start, so the game asks for sounds before any tap.
async function openPage(browser) {
  const { context, page, log } = await h.phonePage(browser);
  await context.addInitScript(listenToTheOutput);
  const read = await h.quietReader(context, page);
  await page.goto(`${env.server.url}?autoplay&trace=-`);
  const until = async (expression, what, timeout = 30000) => {
    for (const start = Date.now(); !(await read(expression));) {
      if (Date.now() - start > timeout) throw new Error(`${what}: not within ${timeout} ms`);
      await page.waitForTimeout(50);
    }
  };
  return { context, page, log, read, until };
}

const state = 'Module.ricochetAudioContext && Module.ricochetAudioContext.state';

test('the first tap starts the sound; before it nothing sounds, and nothing is heard late',
     async () => {
  const { context, page, log, read, until } = await openPage(env.browser);
  await until('window.Module && Module.ricochetFrames > 2', 'the first frame');
  await traceRecord(page, log, (r) => r.type === 'sound');
  await page.waitForTimeout(500);
  assert.equal(await read('navigator.userActivation.hasBeenActive'), false, 'no gesture yet');
  assert.equal(await read(state), 'suspended', 'the autoplay rule holds the sound');
  assert.equal(await read('output.frames'), 0, 'no samples before the tap');

  await page.touchscreen.tap(h.phone.width / 2, h.phone.height / 2);
  await until(`${state} === 'running'`, 'the audio context running after the tap');
  await until('output.frames > 0', 'samples after the tap');
  await until('output.loudAt !== null', 'a sound heard after the tap', 60000);
  // The sounds the bot's game asked for before the tap were dropped, not kept in their voices to
  // sound all at once at the tap: the first sound heard comes after one asked for after the tap.
  const o = await read('output');
  const askedAfterTap = o.soundsAt.find((t) => t > o.tapAt);
  assert.ok(askedAfterTap !== undefined && o.loudAt >= askedAfterTap,
            `heard at ${o.loudAt} ms, tap at ${o.tapAt}, first sound after it asked at ${askedAfterTap}`);
  assert.ok(o.peak < 1, `the output reached ${o.peak}, full scale`);
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
});

test('a hidden tab suspends the sound, and its return resumes it', async () => {
  const { context, page, log, read, until } = await openPage(env.browser);
  await until('window.Module && Module.ricochetFrames > 2', 'the first frame');
  await page.touchscreen.tap(h.phone.width / 2, h.phone.height / 2);
  await until('output.frames > 0', 'samples after the tap');

  await h.setHidden(page, true);
  await until(`${state} === 'suspended'`, 'the audio context suspended while hidden', 5000);
  const frames = await read('output.frames');
  await page.waitForTimeout(1000);
  assert.equal(await read('output.frames'), frames, 'no samples while hidden');

  await h.setHidden(page, false);
  await until(`${state} === 'running'`, 'the audio context running again', 5000);
  await until(`output.frames > ${frames}`, 'samples again');
  assert.deepEqual(log.errors, [], 'no console errors');
  await context.close();
});
