// SPDX-License-Identifier: MIT
// What the page tests and the benchmark share: the page folder served on
// 127.0.0.1 by Python's http.server, and Debian's Chromium, headless, in a
// language of choice with a profile of its own.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.PYTAGORAS_CHROMIUM || '/usr/bin/chromium';

// Serves folder on a free port of 127.0.0.1; resolves to { url, stop }.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
      { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const port = /port (\d+)/.exec(output);
      if (port) resolve({ url: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
    });
    server.stderr.resume();
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`http.server ended (${code}): ${output}`)));
  });
}

// Chromium follows a language only with it in LANG and LANGUAGE as well as
// in --lang (and with chromium-l10n installed).
export async function launch(language, { width = 800, height = 600 } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'pytagoras-chromium-'));
  const posix = { sk: 'sk_SK.UTF-8', en: 'en_US.UTF-8', de: 'de_DE.UTF-8' }[language.slice(0, 2)] || 'C.UTF-8';
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    defaultViewport: { width, height },
    env: { ...process.env, LANG: posix, LANGUAGE: language.replace('-', '_') },
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--lang=${language}`, `--accept-lang=${language}`,
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}
