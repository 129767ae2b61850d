// Browser benchmarks, in headless Chromium on this machine (software GL, SwiftShader): frames per
// second of the first level while the bot plays it, time from opening the page to its first drawn
// frame, and the sizes of the files the page downloads. Prints each figure and a PASS/FAIL line
// against its goal; exits 1 when a goal is missed.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');

const goals = { fps: 55, firstFrameMs: 2000, wasmBytes: 4 * 1024 * 1024 };
const seconds = Number(process.env.RICOCHET_WEB_BENCH_SECONDS || 10);

// CPU seconds used so far by the browser's GPU process (where software GL fills the pixels),
// found among this process's descendants; null where /proc cannot tell. The frame rate stops at
// the display's 60 Hz, this figure shows the drawing's cost whatever the machine's load.
function gpuProcessSeconds(pid = process.pid) {
  let total = null;
  try {
    if (/--type=gpu-process/.test(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'))) {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total = (Number(f[11]) + Number(f[12])) / 100;  // utime + stime, in clock ticks
    }
    for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
      const children = fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim();
      for (const child of children ? children.split(/\s+/) : []) {
        const t = gpuProcessSeconds(Number(child));
        if (t !== null) total = (total || 0) + t;
      }
    }
  } catch (e) {
    return total;
  }
  return total;
}

(async () => {
  const server = await h.serve();
  const browser = await h.launch();
  let missed = 0;
  const verdict = (name, ok, text) => {
    console.log(`${ok ? 'PASS' : 'FAIL'} ${name}: ${text}`);
    if (!ok) missed++;
  };
  try {
    for (const f of ['ricochet.wasm', 'ricochet.js', 'ricochet.data']) {
      console.log(`size ${f}: ${fs.statSync(path.join(h.buildDir, f)).size} bytes`);
    }
    const wasm = fs.statSync(path.join(h.buildDir, 'ricochet.wasm')).size;
    verdict('wasm size', wasm < goals.wasmBytes, `${(wasm / 1048576).toFixed(2)} MB (goal < 4 MB)`);

    // The phone's own pixel ratio, and one to one (a quarter of the pixels to fill).
    for (const ratio of [h.phone.deviceScaleFactor, 1]) {
      const { context, page } = await h.phonePage(browser, ratio);
      await page.goto(`${server.url}?autoplay`);
      await page.waitForFunction(() => window.Module && Module.ricochetFrames > 0, null,
                                 { timeout: 30000 });
      const first = await page.evaluate(() => Module.firstFrameAt);
      verdict(`time to first frame at pixel ratio ${ratio}`, first < goals.firstFrameMs,
              `${first.toFixed(0)} ms from navigation (goal < ${goals.firstFrameMs} ms)`);

      await page.waitForTimeout(1000);  // past the level's loading
      const gpuStart = gpuProcessSeconds();
      const start = await page.evaluate(() => [Module.ricochetFrames, performance.now()]);
      await page.waitForTimeout(seconds * 1000);
      const end = await page.evaluate(() => [Module.ricochetFrames, performance.now()]);
      const gpuEnd = gpuProcessSeconds();
      const fps = (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
      if (gpuStart !== null && gpuEnd !== null && end[0] > start[0]) {
        const ms = ((gpuEnd - gpuStart) * 1000) / (end[0] - start[0]);
        console.log(`GPU process CPU time per frame at pixel ratio ${ratio}: ${ms.toFixed(1)} ms`);
      }
      verdict(`frames per second, bot playing level 1, ${h.phone.width * ratio}x${h.phone.height * ratio} px`,
              fps >= goals.fps, `${fps.toFixed(1)} fps over ${seconds} s (goal >= ${goals.fps})`);
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  process.exit(missed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(2);
});
