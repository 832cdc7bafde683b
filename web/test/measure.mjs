// Measures of the web edition in headless chromium (not a test: the figures depend on the
// machine). Prints each figure with its target.
//   node measure.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, scratchDir, serveSite } from './lib.mjs';

const siteDir = path.resolve(process.argv[2] || '../../build-web/site');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Processor time (user + system, in ms) of the browser and all its child processes.
function cpuMs(rootPid) {
  const tick = 1000 / 100;  // USER_HZ
  const all = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  const parent = new Map();
  const times = new Map();
  for (const pid of all) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(pid), Number(f[1]));
      times.set(Number(pid), (Number(f[11]) + Number(f[12])) * tick);
    } catch (e) { /* gone */ }
  }
  let sum = 0;
  for (const [pid, t] of times) {
    for (let p = pid; p > 1; p = parent.get(p)) if (p === rootPid) { sum += t; break; }
  }
  return sum;
}

// The page's own share of a processor (its main thread's tasks, from the DevTools metrics) and
// that of the whole browser with all its processes.
async function idleCpu(browser, page, seconds) {
  const pid = browser.process().pid;
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const taskSeconds = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await sleep(500);
  const c0 = cpuMs(pid), p0 = await taskSeconds(), t0 = Date.now();
  await sleep(seconds * 1000);
  const wall = Date.now() - t0;
  const result = { page: (100 * 1000 * ((await taskSeconds()) - p0)) / wall,
    browser: (100 * (cpuMs(pid) - c0)) / wall };
  await cdp.detach();
  return result;
}

const work = scratchDir();
const server = await serveSite(siteDir);
const { browser, close } = await launchBrowser(work);
const results = [];
// A target is "< N": the figure is marked with whether it meets it.
const report = (what, value, unit, target) => {
  results.push({ what, value, unit, target });
  const limit = /^< ([\d.]+)(?: \+ ([\d.]+))?/.exec(target);
  const verdict = limit ? (value < Number(limit[1]) + Number(limit[2] || 0) ? ' ok' : ' MISSED') : '';
  console.log(`${what}: ${value.toFixed(value < 10 ? 2 : 0)} ${unit} (target ${target})${verdict}`);
};
try {
  // --- the editor ---
  // Every page as on a first visit: the site's service worker would serve it from its copy.
  let page = await browser.newPage();
  await page.setBypassServiceWorker(true);
  await page.setViewport({ width: 1024, height: 800 });
  server.stats.bytes = 0;
  await page.goto(server.base + 'zgr.html');
  await page.waitForFunction(() => window.zgrWaiting && window.zgrWaiting(), { polling: 10, timeout: 20000 });
  report('editor download, compressed', server.stats.bytes / 1024, 'KB', '< 1024 KB');
  await page.close();

  // First frame: a fresh page records when the editor first draws its canvas.
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    page = await browser.newPage();
    await page.setBypassServiceWorker(true);
    // Every canvas update is seen here: the first for the first frame, the others for the keys.
    // The editor puts a frame on the canvas only when display memory has changed.
    await page.evaluateOnNewDocument(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...a) {
        const at = performance.now();
        if (window.zgrFirstFrameAt === undefined) window.zgrFirstFrameAt = at;
        const result = put.apply(this, a);
        const waiting = window.zgrOnCanvasUpdate;
        window.zgrOnCanvasUpdate = undefined;
        if (waiting) waiting(at);
        return result;
      };
    });
    await page.goto(server.base + 'zgr.html');
    await page.waitForFunction(() => window.zgrFirstFrameAt !== undefined, { polling: 10, timeout: 20000 });
    firsts.push(await page.evaluate(() => window.zgrFirstFrameAt));
    await page.waitForFunction(() => window.zgrWaiting && window.zgrWaiting(), { polling: 10, timeout: 20000 });
    if (i < 4) await page.close();
  }
  firsts.sort((a, b) => a - b);
  report('editor: navigation to first frame (median of 5)', firsts[2], 'ms', '< 500 ms');

  const blank = await browser.newPage();
  await blank.goto('about:blank');
  const base = await idleCpu(browser, blank, 5);
  await blank.close();
  report('baseline: whole browser with an empty page (5 s)', base.browser, '%', 'for comparison');
  const editorIdle = await idleCpu(browser, page, 5);
  report('editor idle CPU while waiting for a key: the page (5 s)', editorIdle.page, '%', '< 1 %');
  report('editor idle CPU while waiting for a key: whole browser', editorIdle.browser, '%', 'for comparison');

  // Key to changed pixel: from the key event to the canvas update it brings (the editor updates
  // the canvas only when the picture changed), and to the frame after it.
  await page.keyboard.press('Escape');  // drawing mode: the arrows move the cursor mark
  await page.waitForFunction(() => window.zgrWaiting(), { polling: 10 });
  const latencies = await page.evaluate(async () => {
    const canvas = document.getElementById('screen');
    const out = [];
    for (let i = 0; i < 30; ++i) {
      const updated = new Promise((resolve) => { window.zgrOnCanvasUpdate = resolve; });
      const sent = performance.now();
      const key = i % 2 ? 'ArrowLeft' : 'ArrowRight';
      const code = key;
      canvas.dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true }));
      canvas.dispatchEvent(new KeyboardEvent('keyup', { key, code, bubbles: true }));
      const late = new Promise((resolve) => setTimeout(() => resolve(sent + 1000), 1000));
      const changed = await Promise.race([updated, late]);
      window.zgrOnCanvasUpdate = undefined;
      await new Promise((r) => requestAnimationFrame(r));
      const shown = performance.now();
      out.push([changed - sent, shown - sent]);
      await new Promise((r) => setTimeout(r, 50));
    }
    return out;
  });
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const max = (xs) => Math.max(...xs);
  report('editor key to canvas update, median', median(latencies.map((l) => l[0])), 'ms', '< 16.7 + 5 ms');
  report('editor key to canvas update, worst of 30', max(latencies.map((l) => l[0])), 'ms', '< 16.7 + 5 ms');
  report('editor key to the frame after the update, median', median(latencies.map((l) => l[1])), 'ms', '< 16.7 + 5 ms');
  await page.close();

  // --- the game ---
  page = await browser.newPage();
  await page.setBypassServiceWorker(true);
  await page.setViewport({ width: 1024, height: 800 });
  server.stats.bytes = 0;
  await page.goto(server.base + 'typer.html');
  await page.waitForFunction(() => window.typerWaiting && window.typerWaiting(), { polling: 10, timeout: 20000 });
  report('game download, compressed', server.stats.bytes / 1024, 'KB', '< 500 KB');
  await page.keyboard.press(' ');  // starts and pauses at once
  await page.waitForFunction(() => window.typerWaiting(), { polling: 10 });
  const gameIdle = await idleCpu(browser, page, 5);
  report('game idle CPU while paused: the page (5 s)', gameIdle.page, '%', '< 1 %');
  report('game idle CPU while paused: whole browser', gameIdle.browser, '%', 'for comparison');
  await page.close();
} finally {
  await close();
  await server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
