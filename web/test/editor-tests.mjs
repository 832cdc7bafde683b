// The editor's page against zgr-run and zgr-convert: the same keys give the same screen, saves
// outlive a reload, the file controls convert as the converter does.
import fs from 'node:fs';
import path from 'node:path';
import { run } from './lib.mjs';
import { displayMemory, editorIdle, expect, expectSameScreen, harness, openPage,
  pressWithLayout, typeKeys, zgrRunScreen } from './drive.mjs';

const tests = [];
const test = (name, f) => tests.push({ name, f });
export default tests;

// The keys the editor-window-e2e test types into the desktop window.
const WINDOW_E2E_KEYS = ['Right', 'Left', 'Esc', 'Enter', 'Right', 'Right', 'Right', 'Right', 'Down',
  'Down', 'Down', 'Ctrl', '2', 'Right', 'Right', 'Right', 'Alt', '3', 'PgDn', 'PgDn', 'PgDn', 'Space',
  'Left', 'Left', 'Left', 'Left', 'Space', 'x', 'minus', 'Esc', 'Right', 'Esc', 'Up', 'Up'];
// Its last keys, typed with Num Lock on (the lock state comes with each browser event).
const WINDOW_E2E_LOCKED_KEYS = [['NumLock', 'NumLock', 'NumLock'], ['Home', 'Home', 'Home'],
  ['Home', 'Home', 'Home'], ['Num5', 'Numpad5', '5'], ['Up', 'ArrowUp', 'ArrowUp'],
  ['NumLock', 'NumLock', 'NumLock']];

// Keys as the browser gives them with Num Lock on: the lock is on from the first NumLock press
// to the second.
async function typeWithNumLock(page, keys) {
  let on = false;
  for (const [, code, key] of keys) {
    if (code === 'NumLock') on = !on;
    await page.evaluate((code, key, on) => {
      const canvas = document.getElementById('screen');
      for (const type of ['keydown', 'keyup'])
        canvas.dispatchEvent(new KeyboardEvent(type, { code, key, modifierNumLock: on, bubbles: true, cancelable: true }));
    }, code, key, on);
    await editorIdle(page);
  }
}

test('editor: the window test\'s keys give zgr-run\'s screen; Ctrl+Q ends it', async (ctx) => {
  const want = zgrRunScreen(ctx.work, 'window-keys', WINDOW_E2E_KEYS,
    WINDOW_E2E_LOCKED_KEYS.map((k) => k[0]).join('\n') + '\n');
  const page = await openPage(ctx.browser, ctx.base + 'zgr.html');
  await editorIdle(page);
  await typeKeys(page, WINDOW_E2E_KEYS);
  await typeWithNumLock(page, WINDOW_E2E_LOCKED_KEYS);
  await expectSameScreen(page, want, 'after the keys');
  // The canvas keeps 320x200 pixels, shown at 4:3 with sharp edges.
  const shape = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    return { ratio: r.width / r.height, rendering: getComputedStyle(c).imageRendering };
  });
  expect(Math.abs(shape.ratio - 4 / 3) < 0.01, `the screen's shape is ${shape.ratio}, not 4:3`);
  expect(shape.rendering === 'pixelated', `the canvas is drawn ${shape.rendering}`);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyQ');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 5000 });
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await page.close();
});

test('editor: the browser\'s shortcuts do not act on the canvas; F11 is full screen; idle draws nothing', async (ctx) => {
  const page = await openPage(ctx.browser, ctx.base + 'zgr.html');
  await editorIdle(page);
  // dispatchEvent returns false when the page's handler cancelled the browser's default.
  const notCancelled = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const keys = [['KeyS', 's', { ctrlKey: true }], ['KeyQ', 'q', { ctrlKey: true }],
      ['KeyP', 'p', { ctrlKey: true }], ['KeyF', 'f', { ctrlKey: true }], ['KeyR', 'r', { ctrlKey: true }],
      ['F5', 'F5', {}], ['F1', 'F1', {}], ['F3', 'F3', {}], ['F12', 'F12', {}], ['AltLeft', 'Alt', { altKey: true }],
      ['ControlLeft', 'Control', { ctrlKey: true }], ['Backspace', 'Backspace', {}],
      ['Slash', '/', {}], ['Quote', "'", {}], ['Space', ' ', {}]];
    return keys.filter(([code, key, mods]) => {
      const down = new KeyboardEvent('keydown', { code, key, ...mods, bubbles: true, cancelable: true });
      const kept = canvas.dispatchEvent(down);
      canvas.dispatchEvent(new KeyboardEvent('keyup', { code, key, bubbles: true, cancelable: true }));
      return kept;
    }).map(([code]) => code);
  });
  expect(notCancelled.length === 0, 'the browser would act on ' + notCancelled.join(', '));
  await page.reload();
  await editorIdle(page);
  // While the editor waits for a key nothing is drawn.
  const frames = await page.evaluate(async () => {
    const before = Module.zgrPage.frames;
    await new Promise((r) => setTimeout(r, 500));
    return Module.zgrPage.frames - before;
  });
  expect(frames === 0, `${frames} frames drawn while the editor waited`);
  // F11 is the page's own key: the editor hears nothing of it.
  await page.evaluate(() => {
    const page = Module.zgrPage, push = page.push;
    window.keysPushed = 0;
    page.push = function (e) { ++window.keysPushed; return push.call(this, e); };
  });
  await page.keyboard.press('F11');
  await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 });
  const shape = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return r.width / r.height;
  });
  expect(Math.abs(shape - 4 / 3) < 0.01, `in full screen the screen's shape is ${shape}`);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
  expect(await page.evaluate(() => window.keysPushed) === 0, 'F11 reached the editor');
  await page.close();
});

// Save "kot", reload the page, load "kot" again.
const SAVE_KEYS = ['Esc', 'Enter', 'Right', 'Right', 'Right', 'Down', 'Down', 'Right', 'Right', 'Esc',
  'Left', 'Left', 'Enter', 'kot', 'Enter'];
const LOAD_KEYS = ['Left', 'Enter', 'kot', 'Enter'];

test('editor: a saved picture survives a reload and loads back', async (ctx) => {
  const saved = zgrRunScreen(ctx.work, 'save', SAVE_KEYS);
  const wantFile = fs.readFileSync(path.join(ctx.work, 'kot.zgr'));
  const loaded = zgrRunScreen(ctx.work, 'load', LOAD_KEYS);
  const page = await openPage(ctx.browser, ctx.base + 'zgr.html');
  await editorIdle(page);
  await typeKeys(page, SAVE_KEYS);
  await expectSameScreen(page, saved, 'after saving');
  const file = await page.evaluate(() => Array.from(FS.readFile('/zgr/kot.zgr')));
  expect(Buffer.from(file).equals(wantFile), 'the saved file differs from zgr-run\'s');
  await page.reload();
  await editorIdle(page);
  const names = await page.evaluate(() => window.zgrFiles());
  expect(names.includes('kot.zgr'), 'after the reload the directory holds ' + JSON.stringify(names));
  await typeKeys(page, LOAD_KEYS);
  await expectSameScreen(page, loaded, 'after loading');
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await page.close();
});

test('editor: the page\'s controls put a PNG in as zgr-convert\'s picture and download it as file and PNG', async (ctx) => {
  const png = zgrRunScreen(ctx.work, 'bild', WINDOW_E2E_KEYS).png;
  run(harness.zgrConvert, [png, path.join(ctx.work, 'converted.zgr')], ctx.work);
  const want = fs.readFileSync(path.join(ctx.work, 'converted.zgr'));
  const downloads = path.join(ctx.work, 'downloads');
  fs.mkdirSync(downloads);
  const page = await openPage(ctx.browser, ctx.base + 'zgr.html');
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await editorIdle(page);
  // The file input of "Положить файл в каталог…".
  await (await page.$('#upload')).uploadFile(png);
  await page.waitForFunction(() => /bild\.zgr/.test(document.getElementById('file-message').textContent),
    { timeout: 10000 });
  const got = await page.evaluate(() => Array.from(FS.readFile('/zgr/bild.zgr')));
  expect(Buffer.from(got).equals(want), 'the stored picture differs from zgr-convert\'s');
  expect(await page.$eval('#file-list', (l) => l.value) === 'bild.zgr', 'the new file is not chosen in the list');
  const downloaded = async (name) => {
    const file = path.join(downloads, name);
    for (let i = 0; i < 200 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 25));
    expect(fs.existsSync(file), name + ' was not downloaded');
    return fs.readFileSync(file);
  };
  await page.click('#download-file');
  expect((await downloaded('bild.zgr')).equals(want), 'the downloaded picture file differs');
  await page.click('#download-png');
  const back = await downloaded('bild.png');
  // The downloaded PNG shows the picture's pixels (both decoded by the browser).
  const pixelsDiffer = await page.evaluate(async (a, b) => {
    const load = async (bytes) => {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
      const c = document.createElement('canvas');
      c.width = bitmap.width; c.height = bitmap.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return ctx.getImageData(0, 0, c.width, c.height).data;
    };
    const [x, y] = [await load(a), await load(b)];
    if (x.length !== y.length) return -1;
    let n = 0;
    for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) ++n;
    return n;
  }, Array.from(back), Array.from(fs.readFileSync(png)));
  expect(pixelsDiffer === 0, `the downloaded PNG differs from the uploaded one (${pixelsDiffer})`);
  // Neither a picture nor a PNG, or a PNG larger than the screen: refused with a message.
  const text = path.join(ctx.work, 'note.txt');
  fs.writeFileSync(text, 'ABC');
  await (await page.$('#upload')).uploadFile(text);
  await page.waitForFunction(() => /не файл картинки/.test(document.getElementById('file-message').textContent),
    { timeout: 10000 });
  const big = path.join(ctx.work, 'big.png');
  run(harness.zgrConvert, [path.join(ctx.work, 'converted.zgr'), big, '--scale', '2'], ctx.work);
  await (await page.$('#upload')).uploadFile(big);
  await page.waitForFunction(() => /не больше 320×200/.test(document.getElementById('file-message').textContent),
    { timeout: 10000 });
  expect(!(await page.evaluate(() => window.zgrFiles())).includes('big.zgr'), 'the large PNG was stored');
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await cdp.detach();
  await page.close();
});

test('editor: a Russian key typed with a Russian layout arrives as its CP866 letter', async (ctx) => {
  // Text mode on (the slider starts on "Очистка"; "Текст" is two to the right), then a letter.
  const keys = ['Right', 'Right', 'Enter', 'Esc'];
  const want = zgrRunScreen(ctx.work, 'russian', [...keys, 'й', 'Ж']);
  const page = await openPage(ctx.browser, ctx.base + 'zgr.html');
  await editorIdle(page);
  await typeKeys(page, keys);
  await pressWithLayout(page, 'KeyQ', 'й', 81);
  await editorIdle(page);
  await page.keyboard.down('Shift');
  await pressWithLayout(page, 'Semicolon', 'Ж', 186);
  await page.keyboard.up('Shift');
  await editorIdle(page);
  await expectSameScreen(page, want, 'after typing й and Ж');
  await page.close();
});

test('editor: the status line under the canvas, the outline, F12, Ctrl+Z and Ctrl+Y, and a question before leaving with changes', async (ctx) => {
  const page = await openPage(ctx.browser, ctx.base + 'zgr.html');
  await editorIdle(page);
  // Another test's F12 may have hidden the line in this browser: start as a new visitor does.
  await page.evaluate(() => localStorage.removeItem('zgr.statusLine'));
  await page.reload();
  await editorIdle(page);
  const status = () => page.evaluate(() => {
    const line = document.getElementById('zgr-status');
    const outline = document.getElementById('zgr-outline');
    return { text: line && !line.hidden ? line.textContent : null,
      outline: !!outline && !outline.hidden, unsaved: window.Module.zgrPage.unsavedBanks };
  });
  let s = await status();
  expect(s.text === 'меню  перо поднято  шаг 1  картинка F1  160,100', `menu: ${s.text}`);
  await typeKeys(page, ['Esc', 'p']);
  s = await status();
  expect(/^рисование .* не записана$/.test(s.text), `after a fill: ${s.text}`);
  expect(s.outline && s.unsaved === 2, `outline ${s.outline}, unsaved banks ${s.unsaved}`);
  const before = await displayMemory(page);
  for (const chord of ['KeyZ', 'KeyY']) {
    await page.keyboard.down('Control');
    await page.keyboard.press(chord);
    await page.keyboard.up('Control');
    await editorIdle(page);
    if (chord === 'KeyZ') {
      s = await status();
      expect(s.unsaved === 0 && !/не записана/.test(s.text), `undone: ${s.text}`);
      expect(!/Цвет/.test(await page.evaluate(() => document.title)), 'no chooser');
    }
  }
  // Redone, the cursor's point (byte 4040) shows its mark, which the fill itself left off.
  const after = await displayMemory(page);
  expect(after.every((b, i) => i === 4040 || b === before[i]), 'Ctrl+Y brings the fill back');
  await page.keyboard.press('F12');
  s = await status();
  expect(s.text === null && !s.outline, 'F12 hides the line and the outline');
  expect(await page.evaluate(() => localStorage.getItem('zgr.statusLine')) === 'off', 'F12 is kept');
  const asked = await page.evaluate(() => {
    const e = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });
  expect(asked, 'leaving with a picture not saved is questioned');
  await page.keyboard.press('F12');
  expect((await status()).text !== null, 'F12 shows it again');
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await page.close();
});
