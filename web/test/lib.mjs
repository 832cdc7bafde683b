// Shared pieces of the browser tests and the measures: a static server for the site under a
// deep path (the pages must work from any path), a headless Debian chromium that is closed
// whatever way the run ends, and the harnesses of the desktop build.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const SITE_PATH = '/some/static/host/zgr-web/';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.data': 'application/octet-stream', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// Serves dir at SITE_PATH, gzip-compressed when the browser asks (as any static host does);
// counts the bytes sent.
export function serveSite(dir) {
  const stats = { bytes: 0 };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    if (!url.pathname.startsWith(SITE_PATH)) { res.writeHead(404); res.end(); return; }
    let rel = decodeURIComponent(url.pathname.slice(SITE_PATH.length)) || 'index.html';
    const file = path.join(dir, path.normalize(rel));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end(); return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store' };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    stats.bytes += body.length;
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    const base = `http://127.0.0.1:${server.address().port}${SITE_PATH}`;
    resolve({ base, stats, close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }) });
  }));
}

const browsers = new Set();
const scratchDirs = new Set();
function killBrowsers() {
  for (const b of browsers) {
    const p = b.process();
    if (p && p.exitCode === null) { try { p.kill('SIGKILL'); } catch (e) { /* gone */ } }
  }
}
process.on('exit', () => {
  killBrowsers();
  for (const d of scratchDirs) fs.rmSync(d, { recursive: true, force: true });
});
for (const sig of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(sig, () => { killBrowsers(); process.exit(130); });
}

// A fresh headless chromium with a profile of its own (its IndexedDB lives there).
export async function launchBrowser(scratch) {
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Through a pipe, so the browser also ends when this process is killed outright.
    pipe: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--mute-audio'],
  });
  browsers.add(browser);
  const close = async () => {
    browsers.delete(browser);
    try { await browser.close(); } catch (e) { /* already gone */ }
    const p = browser.process();
    if (p && p.exitCode === null) p.kill('SIGKILL');
  };
  return { browser, close };
}

// A directory of the run's own, removed however the run ends (short of SIGKILL).
export function scratchDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zgr-web-test-'));
  scratchDirs.add(dir);
  return dir;
}

// Runs a desktop harness; throws with its output when it fails.
export function run(cmd, args, cwd) {
  const r = spawnSync(cmd, args, { cwd, encoding: 'utf8', timeout: 120000 });
  if (r.status !== 0) throw new Error(`${cmd} ${args.join(' ')} failed (${r.status}): ${r.stdout}${r.stderr}`);
  return r.stdout;
}
