// The site around the programs: it works offline after the first visit and a new version
// replaces the kept one; "Поделиться" carries a picture in a link's fragment into a bank; the
// pages' texts say what the programs do; scripts/serve-web serves compressed files.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';
import { serveSite } from './lib.mjs';
import { editorIdle, expect, gameWaits, openPage, typeKeys } from './drive.mjs';

const tests = [];
const test = (name, f) => tests.push({ name, f });
export default tests;

// The site's files the service worker keeps, read from sw.js.
const keptFiles = (siteDir) => JSON.parse(/const FILES = (\[.*\]);/.exec(fs.readFileSync(path.join(siteDir, 'sw.js'), 'utf8'))[1]);

// Waits until the page is controlled by the service worker and its cache holds every file.
async function keptOffline(page, count) {
  await page.waitForFunction(async (count) => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    return (await (await caches.open(names[0])).keys()).length === count;
  }, { timeout: 20000, polling: 100 }, count);
}

test('offline: after one visit the pages load without the network; a new version replaces the kept one', async (ctx) => {
  // A copy of the site of its own, so the test can publish a new version of it.
  const site = path.join(ctx.work, 'site');
  fs.cpSync(ctx.siteDir, site, { recursive: true });
  const server = await serveSite(site);
  const context = await ctx.browser.createBrowserContext();
  try {
    const files = keptFiles(site);
    const page = await openPage(context, server.base + 'zgr.html');
    await editorIdle(page);
    await keptOffline(page, files.length);
    await page.setOfflineMode(true);
    for (const [name, ready] of [['zgr.html', editorIdle], ['typer.html', gameWaits], ['index.html', null]]) {
      await page.goto(server.base + name);
      if (ready) await ready(page);
      expect(/zgr|typer/.test(await page.title()), `offline ${name} has no page`);
    }
    await page.setOfflineMode(false);
    // A new version: a changed page and its service worker. The open page hears of it.
    await page.goto(server.base + 'zgr.html');
    await editorIdle(page);
    fs.appendFileSync(path.join(site, 'zgr.html'), '<!-- the second version -->\n');
    const sw = path.join(site, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'second'"));
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(async () => (await caches.keys()).length === 1 && (await caches.keys())[0].endsWith(' second'),
      { timeout: 20000, polling: 100 });
    await page.waitForFunction(() => /новая версия/.test(document.getElementById('notice').textContent), { timeout: 5000 });
    await page.setOfflineMode(true);
    await page.goto(server.base + 'zgr.html');
    await editorIdle(page);
    expect((await page.content()).includes('the second version'), 'offline, the page is still the old version');
    await page.setOfflineMode(false);
    expect(page.errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e)).length === 0, 'page errors: ' + page.errors.join('; '));
  } finally {
    await context.close();
    await server.close();
  }
});

const currentPicture = (page) => page.evaluate(() => {
  const size = _malloc(4), p = _zgr_web_current_picture(size);
  const out = p ? Array.from(HEAPU8.subarray(p, p + HEAP32[size >> 2])) : null;
  _free(size);
  return out;
});

test('share: a link carries the picture in its fragment and puts it into a free bank', async (ctx) => {
  const context = await ctx.browser.createBrowserContext();
  try {
    const page = await openPage(context, ctx.base + 'zgr.html');
    await editorIdle(page);
    // "Очистка", then a few lines.
    await typeKeys(page, ['Enter', 'y', 'Enter', 'Right', 'Right', 'Down', 'Down', 'Down', 'Left', 'Ctrl', '3', 'Up', 'Up']);
    const picture = await currentPicture(page);
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('share-link').value, { timeout: 5000 });
    const link = await page.$eval('#share-link', (f) => f.value);
    expect(/^[^?#]*#zgr1:[A-Za-z0-9_-]+$/.test(link) && link.startsWith(ctx.base), 'the link is ' + link);
    expect(link.length < 1000, `a picture of a few lines makes a link of ${link.length} characters`);
    const other = await openPage(context, link);
    await editorIdle(other);
    await other.waitForFunction(() => /клавише F2/.test(document.getElementById('file-message').textContent), { timeout: 5000 });
    await typeKeys(other, ['Esc']);
    await other.keyboard.press('F2');
    await editorIdle(other);
    expect(JSON.stringify(await currentPicture(other)) === JSON.stringify(picture), 'F2 does not show the shared picture');
    // A damaged link is said to be one.
    await other.goto(ctx.base + 'zgr.html#zgr1:AAAA');
    await editorIdle(other);
    await other.waitForFunction(() => /Ссылка повреждена/.test(document.getElementById('file-message').textContent), { timeout: 5000 });
    expect(page.errors.length === 0 && other.errors.length === 0, 'page errors: ' + [...page.errors, ...other.errors].join('; '));
  } finally {
    await context.close();
  }
});

test('texts: the editor page shows the index\'s key table; the pages say what is kept and how to type text', async (ctx) => {
  const page = await ctx.browser.newPage();
  const text = async (name, selector) => {
    await page.goto(ctx.base + name);
    return page.$eval(selector, (e) => e.textContent.replace(/\s+/g, ' '));
  };
  const indexKeys = await text('index.html', '.zgr-keys');
  expect(indexKeys === await text('zgr.html', '.zgr-keys'), 'the editor page\'s key table is not the index\'s');
  const index = await text('index.html', 'main');
  expect(/перед набором текста задайте шаг/.test(index), 'the index does not say to set the step before typing text');
  expect(/лучших результатов хранятся/.test(await text('typer.html', 'main')), 'the game page does not say the best results are kept');
  // The glossary of the Russian texts.
  for (const name of ['index.html', 'zgr.html', 'typer.html']) {
    const all = fs.readFileSync(path.join(ctx.siteDir, name), 'utf8');
    for (const [wrong, right] of [[/падающий звук/, 'звук падения'], [/к рисунку/, 'картинка'], [/— отказ/, 'отмена'],
      [/Положить файл/, 'Добавить файл с компьютера'], [/папк/, 'каталог'], [/\d+x\d+/, '×'], [/ —/, 'a no-break space before —']])
      expect(!wrong.test(all), `${name}: ${wrong} (${right})`);
  }
  await page.close();
});

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}
function get(port, name) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: '/' + name, headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

test('serve-web: serves the site compressed, with the types a browser needs', async (ctx) => {
  const port = await freePort();
  const server = spawn(path.join(ctx.siteDir, '../../scripts/serve-web'), [String(port)], { stdio: 'ignore' });
  try {
    let index = null;
    for (let i = 0; i < 100 && !index; ++i) index = await get(port, '').catch(() => new Promise((r) => setTimeout(() => r(null), 50)));
    expect(index, 'scripts/serve-web did not answer');
    for (const [name, type] of [['', 'text/html'], ['zgr.wasm', 'application/wasm'], ['zgr.js', 'javascript'],
      ['site.webmanifest', 'application/manifest+json'], ['zgr.svg', 'image/svg+xml']]) {
      const r = await get(port, name);
      expect(r.headers['content-encoding'] === 'gzip', `${name || 'the index'} is not compressed`);
      expect((r.headers['content-type'] || '').includes(type), `${name} is served as ${r.headers['content-type']}`);
      const want = fs.readFileSync(path.join(ctx.siteDir, name || 'index.html'));
      expect(zlib.gunzipSync(r.body).equals(want), `${name} does not unpack to the file`);
    }
  } finally {
    server.kill();
  }
});
