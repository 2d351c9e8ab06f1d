// SPDX-License-Identifier: MIT
// Figures for the web page, never pass/fail: the time from navigation to the
// first result in headless Chromium, side by side with the floor (floor/: a
// plain page with three fields, a button and a result line, whose deferred
// script computes with Math.hypot; no module, no worker), both served by the
// same local server, visits interleaved:
//   first visit   each with an empty profile (a browser of its own)
//   later visits  in one browser, ours answered by its service worker
//   from disk     each page opened from file://
// Each line gives medians with the spread (the middle half and the whole
// range) and the ratio of the medians. Then the sizes of the page's files,
// the time of one press of "Prepočítať" inside the page (the module's solve
// and the result line's update), and, where Lighthouse is installed
// (bench/web/pagebench.sh installs it), its mobile performance score.
//   bench/web/pagebench.sh [PAGE_DIR]   (builds the page first)
//   PYTAGORAS_BENCH_FIRST (7), PYTAGORAS_BENCH_VISITS (15), PYTAGORAS_BENCH_PRESSES (20000)
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launch, serve } from '../../tests/web/browser.mjs';
import { lighthouseScore } from './lighthouse.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.argv[2] || 'build/web-page/web');
const firstVisits = Number(process.env.PYTAGORAS_BENCH_FIRST || 7);
const visits = Number(process.env.PYTAGORAS_BENCH_VISITS || 15);
const presses = Number(process.env.PYTAGORAS_BENCH_PRESSES || 20000);

// Both pages beside each other on one server, each outside the other's
// folder, so our worker's scope does not reach the floor.
const site = mkdtempSync(join(tmpdir(), 'pytagoras-bench-'));
cpSync(pageDir, join(site, 'page'), {
  recursive: true,
  filter: (path) => !/(^|\/)(CMakeFiles|Makefile|cmake_install\.cmake)$/.test(path.slice(pageDir.length)),
});
cpSync(join(here, 'floor'), join(site, 'floor'), { recursive: true });

// As soon as the page is parsed: 3, 4 and 0 typed and the first button
// pressed (ours waits for its module); the moment the result line changes is
// the first result, from the start of the navigation.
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
  if (!result.text.endsWith('5,00')) throw new Error(`${url}: the first result is "${result.text}"`);
  return result.at;
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (sorted.length - 1) * q;
  return sorted[Math.floor(at)] + (sorted[Math.ceil(at)] - sorted[Math.floor(at)]) * (at - Math.floor(at));
};
const ms = (value) => value.toFixed(0);
const spread = (values) => `median ${ms(quantile(values, 0.5))} ms (middle half ${ms(quantile(values, 0.25))}–` +
  `${ms(quantile(values, 0.75))}, range ${ms(Math.min(...values))}–${ms(Math.max(...values))})`;
function compare(what, ours, floor) {
  const pairs = ours.map((value, index) => value / floor[index]);
  console.log(`${what} (${ours.length} each, interleaved):\n` +
    `  ours  ${spread(ours)}\n  floor ${spread(floor)}\n` +
    `  ratio ${(quantile(ours, 0.5) / quantile(floor, 0.5)).toFixed(2)}× of the medians ` +
    `(visit by visit: median ${quantile(pairs, 0.5).toFixed(2)}×, middle half ${quantile(pairs, 0.25).toFixed(2)}–` +
    `${quantile(pairs, 0.75).toFixed(2)}×)`);
}

const server = await serve(site);
const ourUrl = `${server.url}page/`;
const floorUrl = `${server.url}floor/`;
try {
  // The files of the page's first result, as this page has them.
  const files = ['index.html', 'page.css', 'page.js'];
  for (const file of files) {
    const bytes = readFileSync(join(pageDir, file));
    console.log(`${file}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzipped`);
  }

  // First visits: every visit a browser with an empty profile of its own;
  // which page goes first alternates.
  const first = { ours: [], floor: [] };
  for (let round = 0; round < firstVisits; round += 1) {
    const order = round % 2 ? ['floor', 'ours'] : ['ours', 'floor'];
    for (const which of order) {
      const browser = await launch('sk');
      try {
        first[which].push(await firstResult(browser, which === 'ours' ? ourUrl : floorUrl));
      } finally {
        await browser.close();
      }
    }
  }
  compare('first visit', first.ours, first.floor);

  // Later visits: one browser that has seen both pages once, and whose
  // worker keeps ours.
  const browser = await launch('sk');
  try {
    await firstResult(browser, floorUrl);
    const page = await browser.newPage();
    await page.goto(ourUrl);
    await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated',
      { polling: 50, timeout: 30000 });
    await page.close();
    const later = { ours: [], floor: [] };
    const fromDisk = { ours: [], floor: [] };
    for (let visit = 0; visit < visits; visit += 1) {
      later.ours.push(await firstResult(browser, ourUrl));
      later.floor.push(await firstResult(browser, floorUrl));
    }
    compare('later visits', later.ours, later.floor);
    for (let visit = 0; visit < 5; visit += 1) {
      fromDisk.ours.push(await firstResult(browser, pathToFileURL(join(site, 'page', 'index.html')).href));
      fromDisk.floor.push(await firstResult(browser, pathToFileURL(join(site, 'floor', 'index.html')).href));
    }
    compare('opened from disk', fromDisk.ours, fromDisk.floor);

    const pressPage = await browser.newPage();
    await pressPage.goto(ourUrl);
    await pressPage.evaluate(() => moduleReady.then(() => true));
    const perPress = await pressPage.evaluate((count) => {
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
    await pressPage.close();
  } finally {
    await browser.close();
  }

  console.log(await lighthouseScore(ourUrl));
} finally {
  server.stop();
  rmSync(site, { recursive: true, force: true });
}
