// The editor's picture directory in the browser's storage: tabs that save in turn lose nothing
// and see each other's files, a full storage is a failure the editor reports and survives, and
// a browser without IndexedDB still runs the editor, in memory, and says so. Each test has a
// browser context of its own, so it starts with an empty storage.
import { editorIdle, expect, expectSameScreen, openPage, typeKeys, zgrRunScreen } from './drive.mjs';

const tests = [];
const test = (name, f) => tests.push({ name, f });
export default tests;

// The first save of a fresh editor (a line drawn, then "Запись"), and every one after it (the
// line goes on, then "Запись" again: the slider is still on it).
const firstSave = (name) => ['Esc', 'Enter', 'Right', 'Right', 'Down', 'Esc', 'Left', 'Left', 'Enter', name, 'Enter'];
const nextSave = (name) => ['Right', 'Down', 'Esc', 'Enter', name, 'Enter'];

const files = (page) => page.evaluate(() => window.zgrFiles());
const fileBytes = (page, name) => page.evaluate((n) => Array.from(FS.readFile('/zgr/' + n)), name);

async function isolated(ctx, f) {
  const context = await ctx.browser.createBrowserContext();
  try {
    await f(context);
  } finally {
    await context.close();
  }
}

test('storage: two pages saving in turn lose nothing and see each other\'s files', (ctx) => isolated(ctx, async (context) => {
  const a = await openPage(context, ctx.base + 'zgr.html');
  const b = await openPage(context, ctx.base + 'zgr.html');
  await editorIdle(a);
  await editorIdle(b);
  const turns = [[a, b, firstSave('a1'), 'a1.zgr'], [b, a, firstSave('b1'), 'b1.zgr'],
    [a, b, nextSave('a2'), 'a2.zgr'], [b, a, nextSave('b2'), 'b2.zgr']];
  const kept = {};
  for (const [saver, other, keys, name] of turns) {
    await typeKeys(saver, keys);
    kept[name] = await fileBytes(saver, name);
    // The other tab lists the new file without a reload.
    await other.waitForFunction((n) => window.zgrFiles().includes(n), { timeout: 5000 }, name);
  }
  // The second tab loads a picture the first one saved after it had started.
  await typeKeys(b, ['Esc', 'Left', 'Enter', 'a2', 'Enter']);
  const shown = await b.evaluate(() => {
    const size = _malloc(4), p = _zgr_web_current_picture(size);
    const out = Array.from(HEAPU8.subarray(p, p + HEAP32[size >> 2]));
    _free(size);
    return out;
  });
  expect(JSON.stringify(shown) === JSON.stringify(kept['a2.zgr']), 'the second tab does not show the first tab\'s a2');
  const c = await openPage(context, ctx.base + 'zgr.html');
  await editorIdle(c);
  const names = await files(c);
  expect(JSON.stringify(names) === JSON.stringify(['a1.zgr', 'a2.zgr', 'b1.zgr', 'b2.zgr']),
    'a fresh page finds ' + JSON.stringify(names));
  for (const name of names)
    expect(JSON.stringify(await fileBytes(c, name)) === JSON.stringify(kept[name]), `${name} is not as it was saved`);
  for (const p of [a, b, c]) expect(p.errors.length === 0, 'page errors: ' + p.errors.join('; '));
}));

test('storage: a full storage is failure 61; the editor carries on and keeps nothing half-written', (ctx) => isolated(ctx, async (context) => {
  const saved = zgrRunScreen(ctx.work, 'full', firstSave('full'));
  const page = await openPage(context, ctx.base + 'zgr.html');
  await editorIdle(page);
  const origin = new URL(ctx.base).origin;
  const cdp = await page.createCDPSession();
  const { usage } = await page.evaluate(() => navigator.storage.estimate());
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: usage + 1 });
  try {
    await typeKeys(page, firstSave('full'));
    expect(await page.evaluate(() => Module.zgrStore.lastFailure) === 1, 'the save did not fail for a full storage');
    // The message box is up: the screen is not the saved one until Esc closes it.
    const box = Buffer.from(await page.evaluate(() => Array.from(window.zgrScreen())));
    expect(!box.equals(saved.memory), 'no message box after the failed save');
    await typeKeys(page, ['Esc']);
    await expectSameScreen(page, saved, 'after the message box');
    expect(!(await files(page)).includes('full.zgr'), 'the file that was not kept is listed');
  } finally {
    await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  }
  // With room again the same editor saves.
  await typeKeys(page, nextSave('room'));
  const fresh = await openPage(context, ctx.base + 'zgr.html');
  await editorIdle(fresh);
  const names = await files(fresh);
  expect(JSON.stringify(names) === '["room.zgr"]', 'after the full storage the directory holds ' + JSON.stringify(names));
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await cdp.detach();
}));

test('storage: without IndexedDB the editor runs with a directory in memory and says so', (ctx) => isolated(ctx, async (context) => {
  const start = zgrRunScreen(ctx.work, 'start', []);
  const saved = zgrRunScreen(ctx.work, 'memory', firstSave('mem'));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // As in a sandboxed frame: even looking at indexedDB is refused.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
  });
  await page.setViewport({ width: 1024, height: 800 });
  await page.goto(ctx.base + 'zgr.html');
  await editorIdle(page);
  await expectSameScreen(page, start, 'at start-up');
  const notice = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
  expect(/картинки останутся только до закрытия страницы/.test(notice), 'the page does not say pictures are not kept: ' + notice);
  await typeKeys(page, firstSave('mem'));
  await expectSameScreen(page, saved, 'after saving in memory');
  expect((await files(page)).includes('mem.zgr'), 'the picture saved in memory is not listed');
  expect(errors.length === 0, 'page errors: ' + errors.join('; '));
}));
