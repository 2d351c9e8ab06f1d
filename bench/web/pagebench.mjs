// SPDX-License-Identifier: MIT
// Figures for the web page, never pass/fail: the time from navigation to the
// first result in headless Chromium (a first visit with an empty profile,
// then later visits, which the service worker answers, and a copy opened
// from disk), the sizes of the page's files, and the time of one press of
// "Prepočítať" inside the page (the module's solve and the result line's
// update).
//   bench/web/pagebench.sh [PAGE_DIR]   (builds the page first)
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launch, serve } from '../../tests/web/browser.mjs';

const pageDir = resolve(process.argv[2] || 'build/web-page/web');
const visits = Number(process.env.PYTAGORAS_BENCH_VISITS || 15);
const presses = Number(process.env.PYTAGORAS_BENCH_PRESSES || 20000);

// As soon as the page is parsed: 3, 4 and 0 typed and "Prepočítať" pressed
// (a press before the module is ready waits for it); the moment the result
// line changes is the first result, from the start of the navigation.
function pressAtOnce() {
  document.addEventListener('DOMContentLoaded', () => {
    const line = document.querySelector('[role="status"]');
    new MutationObserver(() => { window.firstResult ??= { at: performance.now(), text: line.textContent }; })
      .observe(line, { childList: true, characterData: true, subtree: true });
    const fields = document.querySelectorAll('main input');
    ['3', '4', '0'].forEach((text, index) => { fields[index].value = text; });
    document.querySelector('main button').click();
  });
}

async function firstResult(browser, url) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(pressAtOnce);
  await page.goto(url);
  await page.waitForFunction(() => window.firstResult, { polling: 20, timeout: 30000 });
  const result = await page.evaluate(() => window.firstResult);
  await page.close();
  return result;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve(pageDir);
const browser = await launch('sk');
try {
  const files = ['pytagoras.wasm', 'pytagoras.js', 'index.html', 'page.js', 'module.js', 'update.js', 'page.css',
    'geometry.css', 'pytagoras-wasm.js'];
  for (const file of files) {
    const bytes = readFileSync(join(pageDir, file));
    const where = file === 'pytagoras-wasm.js' ? ' (loaded only from disk)' : '';
    console.log(`${file}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzipped${where}`);
  }

  const first = await firstResult(browser, server.url);
  console.log(`first visit: "${first.text}" ${first.at.toFixed(0)} ms after navigation`);
  const later = [];
  for (let visit = 0; visit < visits; visit += 1) later.push((await firstResult(browser, server.url)).at);
  console.log(`later visits: median ${median(later).toFixed(0)} ms, fastest ${Math.min(...later).toFixed(0)} ms` +
    ` after navigation (${visits} visits)`);
  const fromDisk = [];
  for (let visit = 0; visit < 5; visit += 1) {
    fromDisk.push((await firstResult(browser, pathToFileURL(join(pageDir, 'index.html')).href)).at);
  }
  console.log(`opened from disk: median ${median(fromDisk).toFixed(0)} ms after navigation (5 visits)`);

  const page = await browser.newPage();
  await page.goto(server.url);
  await page.evaluate(() => moduleReady.then(() => true));
  const perPress = await page.evaluate((count) => {
    const fields = document.querySelectorAll('main input');
    ['3', '4', '0'].forEach((text, index) => { fields[index].value = text; });
    const button = document.querySelector('main button');
    return moduleReady.then((module) => {
      const press = () => window.press(module, 'Button1Click', button);
      for (let warm = 0; warm < 1000; warm += 1) press();
      const start = performance.now();
      for (let round = 0; round < count; round += 1) press();
      return (performance.now() - start) / count;
    });
  }, presses);
  console.log(`one press: ${(perPress * 1000).toFixed(1)} µs (${presses} presses of 3, 4, 0, result line included)`);
  await page.close();
} finally {
  await browser.close();
  server.stop();
}
