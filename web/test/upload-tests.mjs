// Files from the computer into the editor's directory, tried as an attacker would: every file
// the converter refuses is refused, in Russian, before it is decoded or kept; a name the
// editor's field cannot type is kept under one it can; a file over an existing one asks first.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { run } from './lib.mjs';
import { editorIdle, expect, expectSameScreen, harness, openPage, typeKeys, zgrRunScreen } from './drive.mjs';

const tests = [];
const test = (name, f) => tests.push({ name, f });
export default tests;

// ---- PNGs made by hand -----------------------------------------------------------------------

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), 8 + data.length);
  return out;
}
const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
function ihdr(width, height, depth = 8, colourType = 2) {
  const d = Buffer.alloc(13);
  d.writeUInt32BE(width, 0);
  d.writeUInt32BE(height, 4);
  d[8] = depth;
  d[9] = colourType;
  return chunk('IHDR', d);
}
// An RGB picture of the given size, every point of colour rgb(x, y).
function png(width, height, rgb) {
  const raw = Buffer.alloc(height * (1 + 3 * width));
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) Buffer.from(rgb(x, y)).copy(raw, y * (1 + 3 * width) + 1 + 3 * x);
  return Buffer.concat([SIGNATURE, ihdr(width, height), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

const good = png(40, 30, (x, y) => ((x + y) % 3 ? [0x55, 0xff, 0xff] : [0xff, 0x55, 0xff]));
const other = png(20, 10, () => [0xff, 0xff, 0xff]);
const withBadCrc = Buffer.from(good);
withBadCrc[withBadCrc.length - 13] ^= 0xff;  // the last byte of IDAT's checksum

// [file name, its bytes, what the page says]
const HOSTILE = [
  // 31 KB that would decode to 256 megapixels.
  ['huge.png', Buffer.concat([SIGNATURE, ihdr(16000, 16000, 1, 0),
    chunk('IDAT', zlib.deflateSync(Buffer.alloc(16000 * 2001), { level: 9 })), chunk('IEND', Buffer.alloc(0))]),
  /картинка 16000×16000, а она может быть не больше 320×200/],
  ['cut.png', good.subarray(0, good.length - 30), /обрывается: файл неполный/],
  ['crc.png', withBadCrc, /не сходится контрольная сумма блока IDAT/],
  ['bomb.png', Buffer.concat([SIGNATURE, ihdr(1, 1), chunk('IDAT', Buffer.alloc(300000, 7)), chunk('IEND', Buffer.alloc(0))]),
    /слишком много данных изображения: 300\u202f000\u00a0байт/],
  ['zero.png', Buffer.concat([SIGNATURE, ihdr(0, 5), chunk('IEND', Buffer.alloc(0))]), /нулевой размер/],
  ['late.png', Buffer.concat([SIGNATURE, chunk('IDAT', Buffer.alloc(4)), ihdr(1, 1), chunk('IEND', Buffer.alloc(0))]),
    /первым должен идти блок IHDR/],
  ['big.zgr', Buffer.concat([Buffer.from([0xfd]), Buffer.alloc(5 << 20)]), /слишком велик \(5\u202f242\u202f881\u00a0байт\)/],
  ['long.zgr', Buffer.concat([Buffer.from([0xfd]), Buffer.alloc(70000)]), /слишком велик \(70\u202f001\u00a0байт\)/],
  ['note.txt', Buffer.from('ABC'), /не файл картинки и не PNG/],
];

async function upload(page, file, message) {
  await page.$eval('#file-message', (m) => { m.textContent = ''; });
  await (await page.$('#upload')).uploadFile(file);
  await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('file-message').textContent),
    { timeout: 10000 }, message.source).catch(async () => {
    throw new Error(`${path.basename(file)}: the page says «${await page.$eval('#file-message', (m) => m.textContent)}»`);
  });
  return page.$eval('#file-message', (m) => m.textContent);
}

test('uploads: whatever zgr-convert refuses is refused before it is decoded or kept', async (ctx) => {
  const page = await openPage(ctx.browser, ctx.base + 'zgr.html');
  await editorIdle(page);
  const before = await page.evaluate(() => window.zgrFiles());
  await page.evaluate(() => {
    const decode = window.createImageBitmap;
    window.decoded = 0;
    window.createImageBitmap = (...a) => { ++window.decoded; return decode(...a); };
  });
  for (const [name, bytes, message] of HOSTILE) {
    const file = path.join(ctx.work, name);
    fs.writeFileSync(file, bytes);
    const convert = spawnSync(harness.zgrConvert, [file, path.join(ctx.work, 'out-' + name + (name.endsWith('.png') ? '.zgr' : '.png'))]);
    expect(convert.status === 1, `zgr-convert took ${name} (status ${convert.status})`);
    const said = await upload(page, file, message);
    expect(!/[.]$/.test(said), `the refusal of ${name} ends with a full stop: ${said}`);
  }
  const after = await page.evaluate(() => window.zgrFiles());
  expect(JSON.stringify(after) === JSON.stringify(before), 'a refused file was kept: ' + JSON.stringify(after));
  expect(await page.evaluate(() => window.decoded) === 0, 'a refused PNG was decoded');
  expect(await page.evaluate(() => document.activeElement.id) === 'screen', 'the screen lost the focus');
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await page.close();
});

test('uploads: a name the editor cannot type is kept as one it can; a file over another asks first', async (ctx) => {
  const context = await ctx.browser.createBrowserContext();
  try {
    const page = await openPage(context, ctx.base + 'zgr.html');
    await editorIdle(page);
    const russian = path.join(ctx.work, 'Мой рисунок (1).png');
    fs.writeFileSync(russian, good);
    const said = await upload(page, russian, /добавлен/);
    expect(/как «Moj_risunok_\(1\)\.zgr» \(такое имя можно набрать в редакторе\)$/.test(said), 'the page says: ' + said);
    // The editor's field types that name, and "Считывание" shows what zgr-convert makes of the PNG.
    run(harness.zgrConvert, [russian, path.join(ctx.work, 'Moj_risunok_(1).zgr')], ctx.work);
    const keys = ['Left', 'Left', 'Enter', 'Moj_risunok_(1)', 'Enter'];
    const want = zgrRunScreen(ctx.work, 'typed', keys);
    await typeKeys(page, keys);
    await expectSameScreen(page, want, 'after loading the renamed file');

    const plain = path.join(ctx.work, 'a.png');
    fs.writeFileSync(plain, good);
    await upload(page, plain, /«a\.zgr» в каталог|как «a\.zgr»/);
    const first = await page.evaluate(() => Array.from(FS.readFile('/zgr/a.zgr')));
    fs.writeFileSync(plain, other);
    for (const [button, message, kept] of [['#keep', /не добавлен/, true], ['#replace', /добавлен/, false]]) {
      await page.$eval('#file-message', (m) => { m.textContent = ''; });
      await (await page.$('#upload')).uploadFile(plain);
      await page.waitForFunction(() => !document.getElementById('question').hidden, { timeout: 10000 });
      const asked = await page.$eval('#question-text', (q) => q.textContent);
      expect(/уже есть файл «a\.zgr»/.test(asked), 'the question is: ' + asked);
      await page.click(button);
      await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('file-message').textContent),
        { timeout: 10000 }, message.source);
      const now = await page.evaluate(() => Array.from(FS.readFile('/zgr/a.zgr')));
      expect((JSON.stringify(now) === JSON.stringify(first)) === kept, `after ${button} a.zgr is ${kept ? 'replaced' : 'the old one'}`);
    }
    expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  } finally {
    await context.close();
  }
});
