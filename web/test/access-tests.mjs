// Everyone can get in: keyboard-only use (a stated way out of the screens, every control
// reachable and named, the keys given back when a program ends), a phone without a keyboard,
// and screens of a useful size with even rows.
import fs from 'node:fs';
import path from 'node:path';
import { editorIdle, expect, expectSameScreen, gameDump, gameWaits, openPage, typeKeys, zgrRunScreen } from './drive.mjs';

const tests = [];
const test = (name, f) => tests.push({ name, f });
export default tests;

// The focused element and its accessible name (its label, aria-label or text).
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  const label = e.labels && e.labels.length ? e.labels[0].textContent : '';
  return { id: e.id || e.tagName.toLowerCase(), name: (e.getAttribute('aria-label') || label || e.textContent || '').trim() };
});

// Counts the key events that reach the program (not the focus changes, nor Shift: the editor
// hears it go down and up on the way to Shift+Tab, as it hears any modifier).
const spyKeys = (page, program) => page.evaluate((program) => {
  window.keysHeard = 0;
  if (program === 'zgr') {
    const push = Module.zgrPage.push;
    Module.zgrPage.push = function (e) { if (e.kind !== 3 && e.hid !== 225 && e.hid !== 229) ++window.keysHeard; return push.call(this, e); };
  } else {
    const push = Module.typerPage.push;
    Module.typerPage.push = function (...codes) { window.keysHeard += codes.length; return push.apply(this, codes); };
  }
}, program);

// Tab from the screen through the page until the focus comes back to it (or leaves the page).
async function tabRound(page, screen) {
  const seen = [];
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.press('Tab');
    const f = await focused(page);
    if (f.id === screen || f.id === 'body') break;
    seen.push(f);
  }
  return seen;
}

// Whether the browser would still act on a key typed on the element (the page did not take it).
const keyIsPages = (page, id, key) => page.evaluate((id, key) =>
  document.getElementById(id).dispatchEvent(new KeyboardEvent('keydown', { key, code: key, bubbles: true, cancelable: true })), id, key);

test('keyboard: Tab leaves the editor for every named control; a download gives the focus back; the end gives the keys back', async (ctx) => {
  const page = await openPage(ctx.browser, ctx.base + 'zgr.html');
  await editorIdle(page);
  await typeKeys(page, ['Left', 'Left', 'Enter', 'tab', 'Enter']);  // a file to download
  await spyKeys(page, 'zgr');
  const describedBy = await page.$eval('#screen', (s) => document.getElementById(s.getAttribute('aria-describedby')).textContent);
  expect(/Tab и Shift\+Tab уводят фокус с экрана/.test(describedBy), 'the screen states no way out: ' + describedBy);
  await page.focus('#screen');
  const round = await tabRound(page, 'screen');
  const ids = round.map((f) => f.id);
  const want = ['fullscreen', 'upload-button', 'file-list', 'download-file', 'download-png', 'share', 'pad-toggle'];
  expect(want.every((id, i) => ids.indexOf(id) >= 0 && (i === 0 || ids.indexOf(id) > ids.indexOf(want[i - 1]))),
    'Tab goes ' + ids.join(', '));
  const unnamed = round.filter((f) => !f.name);
  expect(unnamed.length === 0, 'controls without a name: ' + unnamed.map((f) => f.id).join(', '));
  await page.focus('#screen');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  expect((await focused(page)).name === 'Обе программы и клавиши', 'Shift+Tab does not lead to the link before the screen');
  expect(await page.evaluate(() => window.keysHeard) === 0, 'the editor heard Tab');
  // A download by keyboard: the screen has the focus again afterwards.
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: ctx.work });
  await page.select('#file-list', 'tab.zgr');
  await page.focus('#download-file');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement.id === 'screen', { timeout: 5000 });
  for (let i = 0; i < 100 && !fs.existsSync(path.join(ctx.work, 'tab.zgr')); ++i) await new Promise((r) => setTimeout(r, 20));
  expect(fs.existsSync(path.join(ctx.work, 'tab.zgr')), 'the keyboard download did not happen');
  await cdp.detach();
  // Ctrl+Q: "Запустить снова" has the focus, and keys on the screen are the browser's again.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyQ');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.activeElement.id === 'restart', { timeout: 5000 });
  expect(await keyIsPages(page, 'screen', 'Tab') && await keyIsPages(page, 'screen', 'F5'), 'the ended editor still takes keys');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zgrWaiting && window.zgrWaiting() && Module.zgrPage.running, { timeout: 15000 });
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await page.close();
});

test('keyboard: Shift+Tab leaves the game, Tab stays its own; the end gives the keys back', async (ctx) => {
  const page = await openPage(ctx.browser, ctx.base + 'typer.html');
  await gameWaits(page);
  const describedBy = await page.$eval('#cells', (s) => document.getElementById(s.getAttribute('aria-describedby')).textContent);
  expect(/Shift\+Tab уводит фокус с экрана/.test(describedBy), 'the screen states no way out: ' + describedBy);
  await page.focus('#cells');
  await spyKeys(page, 'typer');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const f = await focused(page);
  expect(f.id === 'pad-toggle' && f.name, `Shift+Tab leads to ${f.id} «${f.name}»`);
  expect(await page.evaluate(() => window.keysHeard) === 0, 'the game heard Shift+Tab');
  const round = await tabRound(page, 'cells');
  expect(round.length === 0, 'Tab from the last control goes to ' + round.map((r) => r.id).join(', '));
  // Tab is the game's: it starts the game on the Russian letters, whose message waits for a key.
  expect(!(await keyIsPages(page, 'cells', 'Tab')), 'Tab does not reach the game');
  await gameWaits(page);
  await page.keyboard.press('x');
  await page.keyboard.press('Escape');
  await gameWaits(page);
  await page.keyboard.press('y');
  await page.waitForFunction(() => document.activeElement.id === 'restart', { timeout: 5000 });
  expect(await keyIsPages(page, 'cells', 'Escape'), 'the ended game still takes keys');
  await page.close();
});

// Taps an on-screen key by its label.
async function tap(page, label) {
  const box = await page.evaluate((label) => {
    const b = [...document.querySelectorAll('#pad button')].find((x) => x.textContent === label && x.offsetParent);
    if (!b) return null;
    b.scrollIntoView({ block: 'center' });
    const r = b.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, label);
  expect(box, `no on-screen key «${label}»`);
  await page.touchscreen.tap(box.x, box.y);
}

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

test('touch: on a phone the pages say a keyboard is needed and on-screen keys type as keys do', async (ctx) => {
  const keys = ['Esc', 'Enter', 'Right', 'Right', 'Down', 'Esc', 'Left', 'Left', 'Enter', 'tap', 'Enter'];
  const want = zgrRunScreen(ctx.work, 'tapped', keys);
  const context = await ctx.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(PHONE);
    await page.goto(ctx.base + 'zgr.html');
    await editorIdle(page);
    expect(/экранными клавишами/.test(await page.$eval('#notice', (n) => n.textContent)), 'no notice for a touch screen');
    expect(!(await page.$eval('#pad', (p) => p.hidden)), 'no on-screen keys on a phone');
    const r = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    expect(r.width >= 320 && r.height >= 240, `the screen is ${r.width}x${r.height} on a phone`);
    for (const label of ['Esc', 'Enter', '→', '→', '↓', 'Esc', '←', '←', 'Enter']) {
      await tap(page, label);
      await editorIdle(page);
    }
    // The name through the device's own keyboard, in the "Текст" field.
    await page.focus('#pad-text');
    await page.keyboard.type('tap');
    await page.keyboard.press('Enter');
    await editorIdle(page);
    await expectSameScreen(page, want, 'after the taps');
    expect((await page.evaluate(() => window.zgrFiles())).includes('tap.zgr'), 'the name typed in the field did not save');

    const game = await context.newPage();
    await game.setViewport(PHONE);
    await game.goto(ctx.base + 'typer.html');
    await gameWaits(game);
    expect(!(await game.$eval('#pad', (p) => p.hidden)), 'no on-screen keys for the game');
    await tap(game, 'Пауза');  // starts the game, which pauses at once
    await gameWaits(game);
    expect((await gameDump(game)).split('\n')[21].includes('Пауза'), 'the on-screen Space did not pause the game');
    await tap(game, 'Рус/Лат');  // ends the pause
    await tap(game, 'Рус/Лат');  // switches to the Russian letters at the end of the step
    await game.waitForFunction(() => [...document.querySelectorAll('#pad button')].some((b) => b.textContent === 'Ж' && b.offsetParent),
      { timeout: 5000 });
  } finally {
    await context.close();
  }
});

test('sizes: whole device pixels a point or a row, never below 320x240; the game\'s cells fill even rows and the banner is whole', async (ctx) => {
  const page = await ctx.browser.newPage();
  const cases = [[1700, 1350, 1, 1600, 1200], [1024, 800, 1, 800, 600], [1024, 800, 2, 800, 600], [300, 200, 1, 320, 240]];
  for (const [width, height, dpr, w, h] of cases) {
    await page.setViewport({ width, height, deviceScaleFactor: dpr });
    await page.goto(ctx.base + 'zgr.html');
    await editorIdle(page);
    const r = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    expect(Math.abs(r.width - w) < 0.5 && Math.abs(r.height - h) < 0.5, `in ${width}x${height}@${dpr} the editor is ${r.width}x${r.height}`);
    if (width < 320) expect(await page.evaluate(() => document.documentElement.scrollWidth > innerWidth), 'a narrow window does not scroll');
  }
  await page.setViewport({ width: 1024, height: 800, deviceScaleFactor: 1 });
  await page.goto(ctx.base + 'typer.html');
  await gameWaits(page);
  const wrong = await page.evaluate(() => {
    const c = document.getElementById('cells');
    const r = c.getBoundingClientRect();
    if (c.height % 25 || c.width % 80 || Math.abs(r.height - c.height) > 0.5) return [`canvas ${c.width}x${c.height} shown ${r.width}x${r.height}`];
    const cw = c.width / 80, ch = c.height / 25;
    const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const colour = (x, y) => { const i = 4 * (y * c.width + x); return (px[i] << 16) | (px[i + 1] << 8) | px[i + 2]; };
    const cells = window.typerScreen();
    const rgb = (hex) => parseInt(hex.slice(1), 16);
    const out = [];
    for (let i = 0; i < 2000 && out.length < 5; ++i) {
      const code = cells[2 * i], attr = cells[2 * i + 1];
      const [cx, cy] = [(i % 80) * cw, Math.floor(i / 80) * ch];
      const bg = rgb(TYPER_COLOURS[(attr >> 4) & 7]), fg = rgb(TYPER_COLOURS[attr & 15]);
      const cursor = window.typerCursor();
      if (i === (cursor[1] - 1) * 80 + cursor[0] - 1) continue;
      let lit = 0;
      for (let y = cy; y < cy + ch; ++y)
        for (let x = cx; x < cx + cw; ++x) {
          const v = colour(x, y);
          if (code === 32 && v !== bg) out.push(`blank cell ${i % 80 + 1},${Math.floor(i / 80) + 1} has ${v.toString(16)} at ${x},${y}`);
          if (code === 177 || code === 176) {
            if (v !== bg && v !== fg) out.push(`banner cell ${i % 80 + 1},${Math.floor(i / 80) + 1} has ${v.toString(16)}`);
            if (v === fg) ++lit;
          }
          if (out.length >= 5) return out;
        }
      const share = lit / (cw * ch);
      if (code === 177 && (share < 0.4 || share > 0.6)) out.push(`a ▒ cell is ${Math.round(share * 100)} % lit`);
      if (code === 176 && (share < 0.15 || share > 0.35)) out.push(`a ░ cell is ${Math.round(share * 100)} % lit`);
    }
    return out;
  });
  expect(wrong.length === 0, 'the game\'s cells: ' + wrong.join('; '));
  await page.close();
});
