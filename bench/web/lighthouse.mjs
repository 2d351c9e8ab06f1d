// SPDX-License-Identifier: MIT
// Lighthouse's mobile performance score of a page, as a line to print, run
// with Debian's Chromium from bench/web/node_modules (bench/web/pagebench.sh
// installs it there from npm; the page tests never need it). Without it the
// line says why there is no score.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromiumPath } from '../../tests/web/browser.mjs';

const cli = join(dirname(fileURLToPath(import.meta.url)), 'node_modules', '.bin', 'lighthouse');

export function lighthouseScore(url) {
  if (!existsSync(cli)) return Promise.resolve(`Lighthouse: no score, ${cli} is not installed`);
  const args = [url, '--only-categories=performance', '--output=json', '--quiet',
    '--chrome-flags=--headless=new --no-sandbox --disable-gpu'];
  return new Promise((resolve) => {
    execFile(cli, args, { env: { ...process.env, CHROME_PATH: chromiumPath }, maxBuffer: 64 << 20, timeout: 300000 },
      (error, stdout, stderr) => {
        if (error) {
          resolve(`Lighthouse: no score, it failed: ${(stderr || error.message).trim().split('\n').slice(-3).join(' / ')}`);
          return;
        }
        const report = JSON.parse(stdout);
        const audit = (id) => report.audits[id].displayValue;
        resolve(`Lighthouse ${report.lighthouseVersion}, mobile (simulated throttling), first visit: performance ` +
          `${Math.round(report.categories.performance.score * 100)} (first contentful paint ` +
          `${audit('first-contentful-paint')}, largest ${audit('largest-contentful-paint')}, total blocking time ` +
          `${audit('total-blocking-time')}, speed index ${audit('speed-index')}, layout shift ` +
          `${audit('cumulative-layout-shift')})`);
      });
  });
}
