// SPDX-License-Identifier: MIT
// What the page tests and the benchmark share: the page folder served on
// 127.0.0.1 as a strict host serves it (scripts/serve-web.py), and a browser
// of the engine PYTAGORAS_BROWSER names, in a language of choice with a
// profile of its own:
//   chromium  Debian's Chromium, headless, through puppeteer-core (CDP)
//   firefox   Firefox ESR, headless, through puppeteer-core (WebDriver BiDi)
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (webkit.mjs: classic
//             WebDriver, selenium-webdriver's client); it needs an X server
//             (scripts/with-x-server.sh). Its profile is a folder of XDG
//             homes, whose GTK style sheet shrinks the browser's toolbar to
//             nothing, so that its window can be as narrow as a phone.
//
// browser.newPage() gives a page with this subset of puppeteer's Page, the
// same in every engine (Chromium and Firefox give puppeteer's own page):
//   goto(url), reload(), close(), title()
//   evaluate(fn, ...args), waitForFunction(fn, { timeout }, ...args)
//     (element handles may be among the args; results are JSON values; fn
//     may be an expression's text, or a whole script's such as axe-core's:
//     under the page's strict policy a script goes in through evaluate,
//     never through a <script> element)
//   evaluateOnNewDocument(fn): in WebKit it runs when the first command after
//     a new document reaches it (goto and reload send one at once), so after
//     the page's own scripts: write it to cope with a loaded document, e.g.
//     `document.readyState === 'loading' ? addEventListener(...) : install()`
//   waitForSelector(selector, { timeout }), $(selector), $$(selector),
//   $eval(selector, fn, ...args), $$eval(selector, fn, ...args),
//   click(selector), focus(selector), type(selector, text)
//     selectors: CSS, or puppeteer's ::-p-aria(name) and
//     ::-p-aria([role="r"][name="n"]) (WebKit: the engine's computed role
//     and label of each shown element, "img" read as "image")
//   element handles: click(), focus(), type(text), evaluate(fn, ...args)
//     (the element first), boundingBox() (viewport pixels); click() presses
//     the mouse at the middle of the element as drawn
//   keyboard.type(text), keyboard.press(key), keyboard.down(key),
//     keyboard.up(key) with puppeteer's key names (Enter, Tab, Shift,
//     Escape, ArrowLeft, ...; the space bar is ' ': puppeteer's Firefox
//     knows no 'Space')
//   mouse.click(x, y), mouse.move(x, y)
//   setViewport({ width, height, deviceScaleFactor }) (WebKit: the window's
//     inner size; its pixel ratio stays 1, deviceScaleFactor is not honoured)
//   screenshot({ path, clip, encoding }) (PNG of the viewport)
//   on('pageerror', (error) => ...) (WebKit: uncaught errors and rejections
//     from the first command after load on, reported at the next command)
// Beyond it only with a check of `engine`: page.accessibility and
// createCDPSession are Chromium's, touch (tap) and setOfflineMode
// puppeteer's.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { WebKitBrowser } from './webkit.mjs';

export const engine = process.env.PYTAGORAS_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) throw new Error(`PYTAGORAS_BROWSER=${engine}: no such engine`);
export const chromiumPath = process.env.PYTAGORAS_CHROMIUM || '/usr/bin/chromium';
const firefoxPath = process.env.PYTAGORAS_FIREFOX || '/usr/bin/firefox-esr';

const serveScript = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'scripts', 'serve-web.py');

// Serves folder on a free port of 127.0.0.1; resolves to { url, stop }.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [serveScript, folder, '--until-stdin-closes'], { stdio: ['pipe', 'pipe', 'pipe'] });
    let output = '';
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const port = /port (\d+)/.exec(output);
      if (!port) return;
      // Listening, the server keeps no test alive: it ends when this program does.
      for (const handle of [server, server.stdin, server.stdout, server.stderr]) handle.unref();
      resolve({ url: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
    });
    server.stderr.on('data', (chunk) => { output += chunk; });
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`serve-web.py ended (${code}): ${output}`)));
  });
}

const posixLocale = (language) =>
  ({ sk: 'sk_SK.UTF-8', en: 'en_US.UTF-8', de: 'de_DE.UTF-8' }[language.slice(0, 2)] || 'C.UTF-8');

// A browser's language as Chromium and WebKitGTK take it from their
// environment.
const languageEnvironment = (language) => ({ LANG: posixLocale(language), LANGUAGE: language.replace('-', '_') });

// A browser of the engine, its navigator.language the given one. colours,
// the user's colour settings, are taken by Firefox (its preferences: `dark`
// a dark scheme, `forced` its colours forced on pages, light on black, as a
// high-contrast theme) and by WebKitGTK (`dark`: GTK's dark theme; WebKit has
// no forced colours). Chromium emulates them in a running page instead
// (DevTools' Emulation.setEmulatedMedia).
export async function launch(language, { width = 800, height = 600, colours = {} } = {}) {
  if (engine === 'firefox') return launchFirefox(language, { width, height }, colours);
  if (engine === 'webkit') return WebKitBrowser.launch(languageEnvironment(language), { width, height }, colours);
  if (colours.dark || colours.forced) throw new Error('Chromium: emulate the colours in the page');
  return launchChromium(language, { width, height });
}

// Chromium follows a language only with it in LANG and LANGUAGE as well as
// in --lang (and with chromium-l10n installed).
async function launchChromium(language, viewport) {
  const profile = mkdtempSync(join(tmpdir(), 'pytagoras-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    defaultViewport: viewport,
    env: { ...process.env, ...languageEnvironment(language) },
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

// Firefox takes navigator.language from its accepted languages; puppeteer
// makes and removes the profile.
function launchFirefox(language, viewport, { dark = false, forced = false }) {
  const colourPrefs = {
    ...(dark && { 'layout.css.prefers-color-scheme.content-override': 0, 'ui.systemUsesDarkTheme': 1 }),
    ...(forced && {
      'browser.display.document_color_use': 2, 'browser.display.use_system_colors': false,
      'browser.display.background_color': '#000000', 'browser.display.foreground_color': '#ffffff',
    }),
  };
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxPath,
    headless: true,
    defaultViewport: viewport,
    extraPrefsFirefox: {
      'intl.accept_languages': language,
      'intl.locale.requested': language,
      ...colourPrefs,
    },
  });
}
