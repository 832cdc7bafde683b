// The browser tests of the web edition: the pages in headless Debian chromium, driven through
// the DevTools protocol, checked against the desktop harnesses for the same keys.
//   node browser-tests.mjs SITE_DIR BIN_DIR
// Prints one line per test and a closing "N passed, N failed"; exits 1 when any failed.
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, scratchDir, serveSite } from './lib.mjs';
import { useHarnesses } from './drive.mjs';
import editorTests from './editor-tests.mjs';
import gameTests from './game-tests.mjs';
import storageTests from './storage-tests.mjs';
import uploadTests from './upload-tests.mjs';
import accessTests from './access-tests.mjs';
import siteTests from './site-tests.mjs';

// A failed test leaves a screenshot of its page in WEB_TEST_SHOTS when that is set.
const [siteDir, binDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!siteDir || !binDir) {
  console.error('usage: node browser-tests.mjs SITE_DIR BIN_DIR');
  process.exit(2);
}
useHarnesses(binDir);

const tests = [...editorTests, ...gameTests, ...storageTests, ...uploadTests, ...accessTests, ...siteTests];

// ---- running them ----------------------------------------------------------------------------

const work = scratchDir();
const server = await serveSite(siteDir);
const { browser, close } = await launchBrowser(work);
let passed = 0, failed = 0;
const only = process.env.WEB_TEST_ONLY;
try {
  // A test that fails is run once more on a fresh page: a loaded machine may still hold back
  // the browser's own start-up work. A failure on the second try fails the run; one that passes
  // then is still reported, so a flaky test does not go unnoticed.
  let shots = 0;
  for (const t of tests) {
    if (only && !t.name.includes(only)) continue;
    for (let attempt = 1; attempt <= 2; ++attempt) {
      const dir = fs.mkdtempSync(path.join(work, 'case-'));
      const started = Date.now();
      try {
        await t.f({ browser, base: server.base, work: dir, siteDir });
        ++passed;
        console.log(`PASS ${t.name} (${Date.now() - started} ms)${attempt > 1 ? ' on a second try' : ''}`);
        break;
      } catch (e) {
        const last = attempt === 2;
        if (last) ++failed;
        console.log(`${last ? 'FAIL' : 'FAILED FIRST TRY'} ${t.name}: ${e.message}`);
        for (const p of await browser.pages()) {
          if (p.url().startsWith('http')) {
            const shot = path.join(process.env.WEB_TEST_SHOTS || work, `failed-${++shots}.png`);
            try { await p.screenshot({ path: shot }); console.log(`     its page: ${shot}`); } catch (err) { /* closed */ }
            await p.close().catch(() => {});
          }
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
