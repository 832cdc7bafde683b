// The browser tests of the web edition: the pages in headless Debian chromium, driven through
// the DevTools protocol, checked against the desktop harnesses for the same keys.
//   node browser-tests.mjs SITE_DIR BIN_DIR
// Prints one line per test and a closing "N passed, N failed"; exits 1 when any failed.
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, run, scratchDir, serveSite } from './lib.mjs';

// A failed test leaves a screenshot of its page in WEB_TEST_SHOTS when that is set.
const [siteDir, binDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!siteDir || !binDir) {
  console.error('usage: node browser-tests.mjs SITE_DIR BIN_DIR');
  process.exit(2);
}
const zgrRun = path.join(binDir, 'zgr-run');
const typerRun = path.join(binDir, 'typer-run');
const zgrConvert = path.join(binDir, 'zgr-convert');

// ---- driving a page --------------------------------------------------------------------------

async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' && !/favicon/.test(m.text())) errors.push(m.text()); });
  page.errors = errors;
  await page.setViewport({ width: 1024, height: 800 });
  await page.goto(url);
  return page;
}

// The editor has handled every key so far and sleeps until the next one, its screen drawn.
async function editorIdle(page) {
  await page.waitForFunction(() => typeof window.zgrWaiting === 'function' && window.zgrWaiting(),
    { timeout: 15000, polling: 10 });
}

// A key of the editor-window-e2e test: its zgr-run word and how to type it in the page.
const KEYS = {
  Right: ['Right', 'ArrowRight'], Left: ['Left', 'ArrowLeft'], Up: ['Up', 'ArrowUp'],
  Down: ['Down', 'ArrowDown'], Esc: ['Esc', 'Escape'], Enter: ['Enter', 'Enter'],
  Ctrl: ['Ctrl', 'Control'], Alt: ['Alt', 'Alt'], PgDn: ['PgDn', 'PageDown'],
  Space: ['Space', ' '], minus: ['"-"', '-'], x: ['"x"', 'x'], 2: ['"2"', '2'], 3: ['"3"', '3'],
};
function scriptOf(keys) {
  return keys.map((k) => (KEYS[k] ? KEYS[k][0] : `"${k}"`)).join('\n') + '\n';
}
async function typeKeys(page, keys) {
  for (const k of keys) {
    if (KEYS[k]) await page.keyboard.press(KEYS[k][1]);
    else await page.keyboard.type(k);
    await editorIdle(page);
  }
}

// A key with a code and a character of our choosing, as a Russian layout gives it.
async function pressWithLayout(page, code, key, keyCode) {
  const cdp = await page.createCDPSession();
  const common = { code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, unmodifiedText: key, ...common });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  await cdp.detach();
}

// A Russian layout's letters by physical key.
const RUSSIAN_KEYS = {
  'й': 'KeyQ', 'ц': 'KeyW', 'у': 'KeyE', 'к': 'KeyR', 'е': 'KeyT', 'н': 'KeyY', 'г': 'KeyU',
  'ш': 'KeyI', 'щ': 'KeyO', 'з': 'KeyP', 'х': 'BracketLeft', 'ъ': 'BracketRight', 'ф': 'KeyA',
  'ы': 'KeyS', 'в': 'KeyD', 'а': 'KeyF', 'п': 'KeyG', 'р': 'KeyH', 'о': 'KeyJ', 'л': 'KeyK',
  'д': 'KeyL', 'ж': 'Semicolon', 'э': 'Quote', 'я': 'KeyZ', 'ч': 'KeyX', 'с': 'KeyC', 'м': 'KeyV',
  'и': 'KeyB', 'т': 'KeyN', 'ь': 'KeyM', 'б': 'Comma', 'ю': 'Period',
};

// Pixels of the page's canvas that differ from a PNG file (decoded by the browser itself).
async function canvasDiff(page, pngFile) {
  const url = 'data:image/png;base64,' + fs.readFileSync(pngFile).toString('base64');
  return page.evaluate(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const want = ctx.getImageData(0, 0, c.width, c.height).data;
    const screen = document.getElementById('screen');
    if (screen.width !== c.width || screen.height !== c.height) return -1;
    const got = screen.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let differ = 0;
    for (let i = 0; i < got.length; i += 4)
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) ++differ;
    return differ;
  }, url);
}

async function displayMemory(page) {
  return Buffer.from(await page.evaluate(() => Array.from(window.zgrScreen())));
}

// zgr-run's screen after the keys: its PNG and its display memory.
function zgrRunScreen(work, name, keys, moreScript = '') {
  const png = path.join(work, name + '.png');
  const dump = path.join(work, name + '.dump');
  fs.writeFileSync(path.join(work, name + '.zgrs'), scriptOf(keys) + moreScript + `png ${png}\ndump ${dump}\n`);
  run(zgrRun, [name + '.zgrs'], work);
  return { png, memory: fs.readFileSync(dump).subarray(7, 7 + 16384) };
}

function expect(cond, what) {
  if (!cond) throw new Error(what);
}

async function expectSameScreen(page, want, what) {
  const differ = await canvasDiff(page, want.png);
  expect(differ === 0, `${what}: the canvas differs from zgr-run's PNG in ${differ} pixels`);
  const memory = await displayMemory(page);
  expect(memory.equals(want.memory), `${what}: zgrScreen() differs from zgr-run's display memory`);
}

// ---- the tests -------------------------------------------------------------------------------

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

const tests = [];
const test = (name, f) => tests.push({ name, f });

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
      ['ControlLeft', 'Control', { ctrlKey: true }], ['Backspace', 'Backspace', {}], ['Tab', 'Tab', {}],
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
  await page.evaluate(() => window.zgrSynced());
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
  run(zgrConvert, [png, path.join(ctx.work, 'converted.zgr')], ctx.work);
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
  run(zgrConvert, [path.join(ctx.work, 'converted.zgr'), big, '--scale', '2'], ctx.work);
  await (await page.$('#upload')).uploadFile(big);
  await page.waitForFunction(() => /не больше 320x200/.test(document.getElementById('file-message').textContent),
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

// ---- the game -------------------------------------------------------------------------------

// The game has drawn its screen and waits for a key (start, pause, a message or a question).
async function gameWaits(page) {
  await page.waitForFunction(() => typeof window.typerWaiting === 'function' && window.typerWaiting(),
    { timeout: 15000, polling: 10 });
}

// The page's cells in typer-run's dump format: 25 rows of glyphs, 25 rows of attributes in hex,
// the cursor.
async function gameDump(page) {
  return page.evaluate(() => {
    const cells = window.typerScreen();
    const glyphs = Module.typerPage.glyphs;
    let text = '', attrs = '';
    for (let r = 0; r < 25; ++r) {
      for (let c = 0; c < 80; ++c) {
        text += glyphs[cells[2 * (r * 80 + c)]];
        attrs += cells[2 * (r * 80 + c) + 1].toString(16).toUpperCase().padStart(2, '0');
      }
      text += '\n';
      attrs += '\n';
    }
    const [col, row] = window.typerCursor();
    return text + attrs + `cursor ${col} ${row}\n`;
  });
}


// Runs typer-run on steps of keys (each a list of typer-run words, typed at once 2 s apart) and
// returns its dump after each step.
function typerRunDumps(work, steps) {
  let script = '';
  steps.forEach((words, i) => {
    if (words.length) script += `at ${2000 * i} ${words.join(' ')}\n`;
    script += `at ${2000 * i + 1999} dump d${i}\n`;
  });
  fs.writeFileSync(path.join(work, 'game.script'), script);
  const out = run(typerRun, ['game.script'], work);
  const dumps = steps.map((_, i) => fs.readFileSync(path.join(work, `d${i}`), 'utf8'));
  dumps.tones = [...out.matchAll(/^t=\d+ tone (\d+|off)$/gm)].map((m) => (m[1] === 'off' ? 0 : Number(m[1])));
  return dumps;
}

test('game: a few steps give typer-run\'s cells and colours; a Russian key hits a Russian letter', async (ctx) => {
  // Every key reaches the game while it waits, so the rows of the letters do not depend on
  // time: Space starts and pauses at once, "x" goes on and the next key is judged a step later.
  const steps = [[], ['Space'], ['"x"', 'Space'], ['"x"', 'Tab'], ['"x"', 'Space']];
  const first = typerRunDumps(ctx.work, steps);
  const page = await openPage(ctx.browser, ctx.base + 'typer.html');
  // The keys of a step reach the page in one go, as typer-run queues them at one moment: the
  // second must be there before the game's next step ends.
  const type = (words) => page.evaluate((events) => {
    const cells = document.getElementById('cells');
    for (const e of events) {
      cells.dispatchEvent(new KeyboardEvent('keydown', { ...e, bubbles: true, cancelable: true }));
      cells.dispatchEvent(new KeyboardEvent('keyup', { ...e, bubbles: true, cancelable: true }));
    }
  }, words.map((w) => {
    const named = { Space: ['Space', ' '], Tab: ['Tab', 'Tab'], Esc: ['Escape', 'Escape'], Enter: ['Enter', 'Enter'] }[w];
    if (named) return { code: named[0], key: named[1] };
    const ch = w.replace(/"/g, '');
    return { code: RUSSIAN_KEYS[ch] || 'Key' + ch.toUpperCase(), key: ch };
  }));
  for (let i = 0; i < steps.length; ++i) {
    await type(steps[i]);
    await gameWaits(page);
    const got = await gameDump(page);
    expect(got === first[i], `after step ${i} (${steps[i].join(' ')}) the page's cells differ from typer-run's:\n${got}\n--- typer-run:\n${first[i]}`);
  }
  // The Russian letter now in the shaft, typed on a Russian layout, is a hit.
  const cells = await page.evaluate(() => Array.from(window.typerScreen()));
  const letterCell = cells.findIndex((b, i) => i % 2 === 0 && b >= 128 && b <= 159 &&
    (i / 2) % 80 >= 30 && (i / 2) % 80 < 46);
  expect(letterCell >= 0, 'no Russian letter in the shaft');
  const letter = String.fromCharCode(0x410 + cells[letterCell] - 128).toLowerCase();
  // Then the tone on (Enter) for a step, and the exit question.
  const all = [...steps, ['"x"', `"${letter}"`, 'Space'], ['"x"', 'Enter', 'Space'], ['"x"', 'Esc']];
  const want = typerRunDumps(ctx.work, all);
  // The letter's key with the Russian layout's character, as the page gets it from a desktop
  // switched to Russian.
  await type(['"x"', `"${letter}"`, 'Space']);
  await gameWaits(page);
  let got = await gameDump(page);
  // Judged at the end of row 2: a hit scores (24 - 2) * 10.
  expect(/ 220 /.test(got.split('\n').slice(0, 25).join('\n')), `the Russian ${letter} was no hit:\n${got}`);
  expect(got === want[steps.length], `after the Russian ${letter} the cells differ from typer-run's:\n${got}\n--- typer-run:\n${want[steps.length]}`);
  await type(['"x"', 'Enter', 'Space']);
  await gameWaits(page);
  got = await gameDump(page);
  expect(got === want[steps.length + 1], `after a step with the tone the cells differ from typer-run's:\n${got}\n--- typer-run:\n${want[steps.length + 1]}`);
  await type(['"x"', 'Esc']);
  await gameWaits(page);
  got = await gameDump(page);
  expect(got === want[steps.length + 2], `at the exit question the cells differ from typer-run's:\n${got}\n--- typer-run:\n${want[steps.length + 2]}`);
  const tones = await page.evaluate(() => window.typerTones());
  expect(want.tones.some((hz) => hz > 0), 'typer-run played no tone: ' + JSON.stringify(want.tones));
  expect(JSON.stringify(tones) === JSON.stringify(want.tones),
    `the page's tones ${JSON.stringify(tones)} are not typer-run's ${JSON.stringify(want.tones)}`);
  // "Y" leaves: the page says the game ended.
  await page.keyboard.press('y');
  await page.waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 5000 });
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await page.close();
});

test('game: the page gives the keys as the terminal does', async (ctx) => {
  const page = await openPage(ctx.browser, ctx.base + 'typer.html');
  await gameWaits(page);
  // [code, key, modifiers, what the console's queue gets: characters as Unicode, -scan for 0 and
  // the scan code, -1000 for the break key]
  const cases = [
    ['KeyA', 'a', {}, [0x61]], ['KeyQ', 'й', {}, [0x439]], ['KeyQ', 'Й', { shiftKey: true }, [0x419]],
    ['Enter', 'Enter', {}, [13]], ['Escape', 'Escape', {}, [27]], ['Backspace', 'Backspace', {}, [8]],
    ['Tab', 'Tab', {}, [9]], ['Tab', 'Tab', { shiftKey: true }, [-15]], ['Space', ' ', {}, [32]],
    ['ArrowUp', 'ArrowUp', {}, [-72]], ['PageDown', 'PageDown', {}, [-81]], ['F1', 'F1', {}, [-59]],
    ['F10', 'F10', { shiftKey: true }, [-93]], ['F2', 'F2', { ctrlKey: true }, [-95]],
    ['KeyA', 'a', { ctrlKey: true }, [1]], ['KeyC', 'c', { ctrlKey: true }, [-1000]],
    ['KeyQ', 'q', { altKey: true }, [-16]], ['KeyQ', 'й', { altKey: true }, [-16]],
    ['Digit1', '1', { altKey: true }, [-120]], ['Enter', 'Enter', { altKey: true }, [-28]],
    ['ArrowLeft', 'ArrowLeft', { altKey: true }, [-75]], ['ShiftLeft', 'Shift', { shiftKey: true }, []],
    ['AltLeft', 'Alt', { altKey: true }, []],
  ];
  const wrong = await page.evaluate((cases) => {
    const tp = Module.typerPage;
    const cells = document.getElementById('cells');
    let got = [];
    tp.push = (...codes) => { got.push(...codes); };  // the game hears none of them
    const out = [];
    for (const [code, key, mods, want] of cases) {
      got = [];
      cells.dispatchEvent(new KeyboardEvent('keydown', { code, key, ...mods, bubbles: true, cancelable: true }));
      if (JSON.stringify(got) !== JSON.stringify(want)) out.push(`${code} ${key} ${JSON.stringify(mods)}: ${JSON.stringify(got)}`);
    }
    return out;
  }, cases);
  expect(wrong.length === 0, 'keys given wrongly: ' + wrong.join('; '));
  await page.close();
});

// ---- running them ----------------------------------------------------------------------------

const work = scratchDir();
const server = await serveSite(siteDir);
const { browser, close } = await launchBrowser(work);
let passed = 0, failed = 0;
const only = process.env.WEB_TEST_ONLY;
try {
  for (const t of tests) {
    if (only && !t.name.includes(only)) continue;
    const dir = fs.mkdtempSync(path.join(work, 'case-'));
    const started = Date.now();
    try {
      await t.f({ browser, base: server.base, work: dir });
      ++passed;
      console.log(`PASS ${t.name} (${Date.now() - started} ms)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${t.name}: ${e.message}`);
      for (const p of await browser.pages()) {
        if (p.url().startsWith('http')) {
          const shot = path.join(process.env.WEB_TEST_SHOTS || work, `failed-${failed}.png`);
          try { await p.screenshot({ path: shot }); console.log(`     its page: ${shot}`); } catch (err) { /* closed */ }
          await p.close().catch(() => {});
        }
      }
    }
  }
} finally {
  await close();
  await server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
