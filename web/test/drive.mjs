// Driving the pages in the browser tests: opening a page, typing keys, reading the screens back,
// and the desktop harnesses' answers for the same keys. Shared by every *-tests.mjs file.
import fs from 'node:fs';
import path from 'node:path';
import { run } from './lib.mjs';

// The desktop build's harnesses; the runner sets the folder.
export const harness = { zgrRun: '', typerRun: '', zgrConvert: '' };
export function useHarnesses(binDir) {
  harness.zgrRun = path.join(binDir, 'zgr-run');
  harness.typerRun = path.join(binDir, 'typer-run');
  harness.zgrConvert = path.join(binDir, 'zgr-convert');
}

export async function openPage(browser, url) {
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
export async function editorIdle(page) {
  await page.waitForFunction(() => typeof window.zgrWaiting === 'function' && window.zgrWaiting(),
    { timeout: 15000, polling: 10 });
}

// A key of the editor-window-e2e test: its zgr-run word and how to type it in the page.
export const KEYS = {
  Right: ['Right', 'ArrowRight'], Left: ['Left', 'ArrowLeft'], Up: ['Up', 'ArrowUp'],
  Down: ['Down', 'ArrowDown'], Esc: ['Esc', 'Escape'], Enter: ['Enter', 'Enter'],
  Ctrl: ['Ctrl', 'Control'], Alt: ['Alt', 'Alt'], PgDn: ['PgDn', 'PageDown'],
  Space: ['Space', ' '], minus: ['"-"', '-'], x: ['"x"', 'x'], 2: ['"2"', '2'], 3: ['"3"', '3'],
};
export function scriptOf(keys) {
  return keys.map((k) => (KEYS[k] ? KEYS[k][0] : `"${k}"`)).join('\n') + '\n';
}
export async function typeKeys(page, keys) {
  // The page gives the screen the focus at its first frame, which a loaded machine may show after
  // the editor already waits: keys typed before that would go to the page, not the editor.
  await page.waitForFunction(() => document.activeElement && document.activeElement.tagName === 'CANVAS',
    { timeout: 5000, polling: 10 }).catch(() => {});
  for (const k of keys) {
    if (KEYS[k]) await page.keyboard.press(KEYS[k][1]);
    else await page.keyboard.type(k);
    await editorIdle(page);
  }
}

// A key with a code and a character of our choosing, as a Russian layout gives it.
export async function pressWithLayout(page, code, key, keyCode) {
  const cdp = await page.createCDPSession();
  const common = { code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, unmodifiedText: key, ...common });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  await cdp.detach();
}

// A Russian layout's letters by physical key.
export const RUSSIAN_KEYS = {
  'й': 'KeyQ', 'ц': 'KeyW', 'у': 'KeyE', 'к': 'KeyR', 'е': 'KeyT', 'н': 'KeyY', 'г': 'KeyU',
  'ш': 'KeyI', 'щ': 'KeyO', 'з': 'KeyP', 'х': 'BracketLeft', 'ъ': 'BracketRight', 'ф': 'KeyA',
  'ы': 'KeyS', 'в': 'KeyD', 'а': 'KeyF', 'п': 'KeyG', 'р': 'KeyH', 'о': 'KeyJ', 'л': 'KeyK',
  'д': 'KeyL', 'ж': 'Semicolon', 'э': 'Quote', 'я': 'KeyZ', 'ч': 'KeyX', 'с': 'KeyC', 'м': 'KeyV',
  'и': 'KeyB', 'т': 'KeyN', 'ь': 'KeyM', 'б': 'Comma', 'ю': 'Period',
};

// Pixels of the page's canvas that differ from a PNG file (decoded by the browser itself).
export async function canvasDiff(page, pngFile) {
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

export async function displayMemory(page) {
  return Buffer.from(await page.evaluate(() => Array.from(window.zgrScreen())));
}

// zgr-run's screen after the keys: its PNG and its display memory.
export function zgrRunScreen(work, name, keys, moreScript = '') {
  const png = path.join(work, name + '.png');
  const dump = path.join(work, name + '.dump');
  fs.writeFileSync(path.join(work, name + '.zgrs'), scriptOf(keys) + moreScript + `png ${png}\ndump ${dump}\n`);
  run(harness.zgrRun, [name + '.zgrs'], work);
  return { png, memory: fs.readFileSync(dump).subarray(7, 7 + 16384) };
}

export function expect(cond, what) {
  if (!cond) throw new Error(what);
}

export async function expectSameScreen(page, want, what) {
  const differ = await canvasDiff(page, want.png);
  expect(differ === 0, `${what}: the canvas differs from zgr-run's PNG in ${differ} pixels`);
  const memory = await displayMemory(page);
  expect(memory.equals(want.memory), `${what}: zgrScreen() differs from zgr-run's display memory`);
}

// The game has drawn its screen and waits for a key (start, pause, a message or a question).
export async function gameWaits(page) {
  await page.waitForFunction(() => typeof window.typerWaiting === 'function' && window.typerWaiting(),
    { timeout: 15000, polling: 10 });
}

// The page's cells in typer-run's dump format: 25 rows of glyphs, 25 rows of attributes in hex,
// the cursor.
export async function gameDump(page) {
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
export function typerRunDumps(work, steps) {
  let script = '';
  steps.forEach((words, i) => {
    if (words.length) script += `at ${2000 * i} ${words.join(' ')}\n`;
    script += `at ${2000 * i + 1999} dump d${i}\n`;
  });
  fs.writeFileSync(path.join(work, 'game.script'), script);
  const out = run(harness.typerRun, ['game.script'], work);
  const dumps = steps.map((_, i) => fs.readFileSync(path.join(work, `d${i}`), 'utf8'));
  dumps.tones = [...out.matchAll(/^t=\d+ tone (\d+|off)$/gm)].map((m) => (m[1] === 'off' ? 0 : Number(m[1])));
  return dumps;
}
