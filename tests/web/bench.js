// Browser benchmarks, in headless Chromium on this machine (software GL, SwiftShader): frames per
// second of the first level while the bot plays it, time from opening the page to its first drawn
// frame, and the sizes of the files the page downloads. Prints each figure and a PASS/FAIL line
// against its goal; exits 1 when a goal is missed.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');

const goals = { fps: 55, firstFrameMs: 2000, firstFrameHighDensityMs: 500,
                wasmBytes: 4 * 1024 * 1024, firstLoadBytes: 1.6e6 };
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

    // What a first load and a second one take from the network, as the server sent them (the
    // page's own downloads and the service worker's).
    {
      const accessLog = path.join(h.tempDir('bench'), 'access.log');
      const logged = await h.serve(h.buildDir, accessLog);
      const answers = () => (fs.existsSync(accessLog) ? fs.readFileSync(accessLog, 'utf8') : '')
        .trim().split('\n').filter(Boolean).map((l) => l.split(' '));
      const { context, page } = await h.phonePage(browser);
      await page.goto(logged.url);
      await page.waitForFunction(() => window.Module && Module.ricochetFrames > 2, null,
                                 { timeout: 30000 });
      await h.offlineReady(page);
      await page.waitForTimeout(500);
      const first = answers();
      const bytes = first.reduce((sum, a) => sum + Number(a[3]), 0);
      verdict('first load, as transferred', bytes <= goals.firstLoadBytes,
              `${(bytes / 1e6).toFixed(2)} MB in ${first.length} answers (goal <= 1.6 MB)`);
      await page.reload();
      await page.waitForFunction(() => window.Module && Module.ricochetFrames > 2, null,
                                 { timeout: 30000 });
      await page.waitForTimeout(1000);
      const second = answers().slice(first.length).map((a) => a[1]);
      verdict('second load, from the network', second.every((p) => p === '/sw.js'),
              `${second.length ? second.join(', ') : 'nothing'} (goal: only the service worker's check)`);
      await context.close();
      await logged.close();
    }

    // A first visit in a fresh browser context (nothing cached, no saved game): the time from
    // navigation to the first frame the game shows. Waited for through the DevTools protocol:
    // Playwright's own waiting would first put its script of a few hundred kilobytes into the
    // page, on the main thread that the start needs.
    const firstVisit = async (ratio) => {
      const { context, page } = await h.phonePage(browser, ratio);
      const read = await h.quietReader(context, page);
      await page.goto(`${server.url}?autoplay`);
      const asked = Date.now();
      let first;
      while (!(first = await read('window.Module && Module.firstFrameAt'))) {
        if (Date.now() - asked > 30000) throw new Error('no first frame within 30 s');
        await new Promise((r) => setTimeout(r, 20));
      }
      return { context, page, first };
    };

    // A high-density phone, the phone's own pixel ratio, and one to one. The high-density start
    // is timed over several first visits, as a machine's load comes and goes: the median counts.
    for (const ratio of [3, h.phone.deviceScaleFactor, 1]) {
      const visits = ratio === 3 ? 5 : 1;
      const times = [];
      let visit;
      for (let i = 0; i < visits; i++) {
        if (visit) await visit.context.close();
        visit = await firstVisit(ratio);
        times.push(visit.first);
      }
      const { context, page } = visit;
      const median = times.slice().sort((a, b) => a - b)[times.length >> 1];
      const firstGoal = ratio === 3 ? goals.firstFrameHighDensityMs : goals.firstFrameMs;
      const each = times.length > 1 ? ` (median of ${times.map((t) => t.toFixed(0)).join(', ')})` : '';
      verdict(`time to first frame at pixel ratio ${ratio}`, median < firstGoal,
              `${median.toFixed(0)} ms from navigation${each} (goal < ${firstGoal} ms)`);
      const drawn = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);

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
      verdict(`frames per second, bot playing level 1, pixel ratio ${ratio} drawn at ${drawn.join('x')} px`,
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
