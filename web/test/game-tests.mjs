// The game's page against typer-run: the same keys give the same cells, colours and tones, and
// keys reach the game as the terminal gives them.
import { expect, gameDump, gameWaits, openPage, RUSSIAN_KEYS, typerRunDumps } from './drive.mjs';

const tests = [];
const test = (name, f) => tests.push({ name, f });
export default tests;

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
    ['Tab', 'Tab', {}, [9]], ['Space', ' ', {}, [32]],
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

test('game: the best results are kept in the browser and shown at the next start', async (ctx) => {
  const context = await ctx.browser.createBrowserContext();
  try {
    const page = await openPage(context, ctx.base + 'typer.html');
    await gameWaits(page);
    await page.keyboard.press('a');  // starts, and hits the first letter on row 1: 230
    await gameWaits(page);           // the next letter has fallen: the name is asked for
    await page.keyboard.type('Ira');
    await page.keyboard.press('Enter');
    await gameWaits(page);
    await page.keyboard.press('x');
    const kept = await page.evaluate(() => JSON.parse(localStorage.getItem(Object.keys(localStorage).find((k) => k.startsWith('typer-best')))));
    expect(kept && kept[0].score === 230 && String.fromCharCode(...kept[0].name) === 'Ira', 'kept: ' + JSON.stringify(kept));
    await page.reload();
    await gameWaits(page);
    const row = (await gameDump(page)).split('\n')[8].slice(49, 75);
    expect(row === '  Ira        :       230  ', `after a reload the table's first row is «${row}»`);
    expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  } finally {
    await context.close();
  }
});
