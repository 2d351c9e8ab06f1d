// SPDX-License-Identifier: MIT
// The page as hosts and returning users meet it, in the engine
// PYTAGORAS_BROWSER names (see browser.mjs): a strict host's policy, a new
// release reaching a user who visited an old one, and a copy opened from disk.
//   PYTAGORAS_WEB_PAGE_DIR=build/web-page/web node --test tests/web/
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { engine, launch, serve } from './browser.mjs';
import { errorBoxShown, noticeShown, pageReady, press, waitUntil } from './waits.mjs';

const pageDir = resolve(process.env.PYTAGORAS_WEB_PAGE_DIR || 'build/web-page/web');
const definitionPath = join(pageDir, '..', 'unit1', 'definition', 'tform1definition.json');
// emscripten's module and loader, which the build bundles into the page.
const moduleDir = join(pageDir, '..', 'web-module');
const sourceDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const shots = process.env.PYTAGORAS_WEB_SHOTS && join(process.env.PYTAGORAS_WEB_SHOTS, engine);
if (shots) mkdirSync(shots, { recursive: true });

const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:";

// Types into the fields by id, presses Prepočítať and waits until the press
// has run and is drawn.
async function solve(page, texts) {
  for (const [index, text] of texts.entries()) {
    await page.click(`#Edit${index + 1}`);
    await page.keyboard.type(text);
  }
  await press(page, () => page.click('#Button1'));
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  await pageReady(page);
  return page;
}

const resultLine = (page) => page.$eval('#Label4', (element) => element.textContent);
const errorBoxText = (page) => page.$eval('#ErrorBox', (box) => (box.open ? box.textContent : null));

describe('a strict host', () => {
  let server;
  let browser;
  before(async () => {
    server = await serve(pageDir);
    browser = await launch('sk');
  });
  after(async () => {
    try {
      await browser.close();
    } finally {
      server.stop();
    }
  });

  it('serves the page with the strict policy, and the page has no inline script or style', async () => {
    const response = await fetch(server.url);
    assert.equal(response.headers.get('content-security-policy'), POLICY);
    const page = await response.text();
    assert.deepEqual(page.match(/<script(?![^>]*\ssrc=)[^>]*>/g), null, 'inline scripts');
    assert.deepEqual(page.match(/<style\b|\sstyle=|\son[a-z]+=/g), null, 'inline style or handlers');
  });

  // The policy's refusals as the page reports them (in WebKit from the
  // first command after load on), while the page starts, solves and shows
  // its box; every other page test runs under the policy too.
  it('refuses nothing the page needs: it solves, shows its box and keeps its layout', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.refused = [];
      document.addEventListener('securitypolicyviolation',
        (event) => window.refused.push(`${event.violatedDirective} ${event.blockedURI}`));
    });
    await page.goto(server.url);
    await pageReady(page);
    await solve(page, ['3', '4', '0']);
    assert.equal(await resultLine(page), 'Prepona je dlhá: 5,00');
    // The controls stand at their places, on the window's colour: the
    // style sheets were taken.
    const definition = JSON.parse(readFileSync(definitionPath, 'utf8'));
    assert.deepEqual(await page.$eval('#Button1', (button) => {
      const box = button.getBoundingClientRect();
      return [box.x, box.y, getComputedStyle(document.documentElement).backgroundColor];
    }), [...definition.controls.find((control) => control.name === 'Button1').bounds.slice(0, 2),
      `rgb(${definition.window.background.join(', ')})`]);
    await solve(page, ['3', 'x', '0']);
    await errorBoxShown(page);
    assert.match(await errorBoxText(page), /"x" is an invalid float\./);
    assert.deepEqual(await page.evaluate(() => window.refused), []);
    await page.close();
  });
});

// The page's folder as the build wrote it, without the build's own files.
function copyPage(to) {
  cpSync(pageDir, to, {
    recursive: true,
    filter: (path) => !/(^|\/)(CMakeFiles|Makefile|cmake_install\.cmake)$/.test(path.slice(pageDir.length)),
  });
}

function setDates(folder, date) {
  for (const entry of readdirSync(folder, { recursive: true })) {
    const path = join(folder, entry);
    if (statSync(path).isFile()) utimesSync(path, date, date);
  }
}

// The page built again by generate_page.py, its title line changed: the same
// module, a new release.
function buildRelease2(folder, scratch, title) {
  const definition = JSON.parse(readFileSync(definitionPath, 'utf8'));
  definition.controls.find((control) => control.text === 'Pytagorova Veta').text = title;
  writeFileSync(join(scratch, 'definition.json'), JSON.stringify(definition));
  const generator = join(sourceDir, 'web', 'generate_page.py');
  const pageSources = join(sourceDir, 'web', 'page');
  const pageHtml = join(scratch, 'page.html');
  execFileSync('python3', [generator, 'page', join(scratch, 'definition.json'), pageSources,
    join(sourceDir, 'resources'), folder, pageHtml]);
  // The files the worker keeps, as the build lists them.
  const kept = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(folder, 'sw.js'), 'utf8'))[1])
    .filter((name) => !['./', 'index.html'].includes(name)).map((name) => name.replace(/\?v=.*$/, ''));
  execFileSync('python3', [generator, 'release', pageSources, moduleDir, folder, pageHtml, ...kept]);
}

// Resolves once an activated service worker serves the page.
const controlled = (page) => waitUntil(page, 'an activated service worker serving the page',
  () => navigator.serviceWorker.controller?.state === 'activated');
const title = (page) => page.$eval('main', (main) => main.textContent.includes('(vydanie 2)') ? 2 : 1);
const release = (page) => page.$eval('meta[name="pytagoras-release"]', (meta) => meta.content);

describe('a new release', () => {
  it('reaches a returning user by the second visit, with a notice on the first, whatever the old files\' dates', async () => {
    const scratch = mkdtempSync(join(tmpdir(), 'pytagoras-releases-'));
    const site = join(scratch, 'site');
    const release2 = join(scratch, 'release2');
    copyPage(site);
    copyPage(release2);
    buildRelease2(release2, scratch, 'Pytagorova Veta (vydanie 2)');
    // Release 1 as a static host serves files published a month ago:
    // Last-Modified long past, no Cache-Control, so the browser's HTTP cache
    // takes them as fresh for days. (Chromium's and Firefox's workers stored
    // them from there; WebKit's MiniBrowser fetched them anew all the same.)
    setDates(site, new Date(Date.now() - 30 * 24 * 3600 * 1000));
    const server = await serve(site);
    const browser = await launch('sk');
    try {
      let page = await openPage(browser, server.url);
      await controlled(page);
      assert.equal(await title(page), 1);
      const release1 = await release(page);
      await page.close();

      // Release 2 published over it.
      cpSync(release2, site, { recursive: true });
      const published = await (await fetch(server.url)).text();
      assert.ok(published.includes('(vydanie 2)'));

      // The first visit after it: the worker serves release 1, the new
      // worker takes over meanwhile, and a notice offers the new release;
      // nothing reloads by itself, what was typed stays.
      const firstVisit = await openPage(browser, server.url);
      await firstVisit.click('#Edit1');
      await firstVisit.keyboard.type('12');
      await noticeShown(firstVisit, 'UpdateNotice');
      assert.match(await firstVisit.$eval('#UpdateNotice', (notice) => notice.textContent), /nová verzia/);
      assert.equal(await firstVisit.$eval('#Edit1', (field) => field.value), '12');
      assert.equal(await release(firstVisit), release1);
      if (shots) await firstVisit.screenshot({ path: join(shots, 'update-notice.png') });

      // The second visit, the first one's page still open: release 2 whole,
      // every file of the new release.
      page = await openPage(browser, server.url);
      assert.equal(await title(page), 2);
      const release2Name = await release(page);
      assert.notEqual(release2Name, release1);
      assert.deepEqual(await page.evaluate((name) => performance.getEntriesByType('resource')
        .map((entry) => new URL(entry.name)).filter((url) => url.search && url.search !== `?v=${name}`)
        .map((url) => url.pathname + url.search), release2Name), []);
      await solve(page, ['3', '4', '0']);
      assert.equal(await resultLine(page), 'Prepona je dlhá: 5,00');
      assert.deepEqual(page.errors, []);
      await page.close();

      // The notice's button loads the new release into the first page.
      await firstVisit.evaluate(() => { window.beforeReload = true; });
      await firstVisit.click('#UpdateNotice button');
      await waitUntil(firstVisit, 'the new release loaded into the page', () => !window.beforeReload);
      await pageReady(firstVisit);
      assert.equal(await title(firstVisit), 2);
      assert.deepEqual(firstVisit.errors, []);
      await firstVisit.close();

      // With the browser's HTTP cache emptied (Chromium's CDP empties it),
      // the worker's copy is release 2 all the same.
      if (engine === 'chromium') {
        page = await browser.newPage();
        await (await page.createCDPSession()).send('Network.clearBrowserCache');
        await page.goto(server.url);
        assert.equal(await title(page), 2);
        await page.close();
      }
    } finally {
      await browser.close();
      server.stop();
      rmSync(scratch, { recursive: true, force: true });
    }
  });
});

// The separators of the browser's language are remembered between visits
// (finding them is slow); a browser of another version may find others.
describe('a returning visit', () => {
  it('finds the separators again when the browser is another version than the one that kept them', async () => {
    const server = await serve(pageDir);
    const browser = await launch('sk');
    try {
      const page = await openPage(browser, server.url);
      const kept = () => page.evaluate(() => JSON.parse(localStorage.getItem('pytagoras-separators')));
      assert.deepEqual((await kept()).separators, { decimal: ',', thousand: '\u00a0' });
      await page.evaluate(() => localStorage.setItem('pytagoras-separators', JSON.stringify({
        language: navigator.language, agent: 'an older browser', separators: { decimal: '#', thousand: '~' },
      })));
      await page.reload();
      await pageReady(page);
      await solve(page, ['3', '4', '0']);
      assert.equal(await resultLine(page), 'Prepona je dlhá: 5,00');
      assert.deepEqual((await kept()).separators, { decimal: ',', thousand: '\u00a0' });
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      await browser.close();
      server.stop();
    }
  });
});

describe('a copy opened from disk', () => {
  let browser;
  before(async () => { browser = await launch('sk'); });
  after(() => browser.close());

  it('solves and shows its error box from file://', async () => {
    const page = await openPage(browser, pathToFileURL(join(pageDir, 'index.html')).href);
    await solve(page, ['3', '4', '0']);
    assert.equal(await resultLine(page), 'Prepona je dlhá: 5,00');
    await solve(page, ['3', 'x', '0']);
    await errorBoxShown(page);
    assert.match(await errorBoxText(page), /"x" is an invalid float\./);
    assert.equal(await page.$eval('#ErrorBox-title', (title) => title.textContent), 'pytagoras');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('tells its user when its module cannot start, at once and at a press', async () => {
    // A damaged copy: the module's code cut short, which no browser compiles.
    const copy = mkdtempSync(join(tmpdir(), 'pytagoras-damaged-'));
    try {
      copyPage(copy);
      const script = join(copy, 'page.js');
      writeFileSync(script, readFileSync(script, 'utf8').replace(/(pytagorasWasmBase64 = ')([^']{64})[^']*'/, '$1$2\''));
      const page = await browser.newPage();
      page.errors = [];
      page.on('pageerror', (error) => page.errors.push(error.message));
      await page.goto(pathToFileURL(join(copy, 'index.html')).href);
      const notice = () => page.$eval('#ModuleNotice', (element) => element.textContent);
      await noticeShown(page, 'ModuleNotice');
      assert.match(await notice(), /nedá spustiť: jej modul sa nepodarilo načítať/);
      if (shots) await page.screenshot({ path: join(shots, 'module-missing.png') });
      await page.click('#ModuleNotice button');
      assert.equal(await page.$('#ModuleNotice'), null);
      await solve(page, ['3', '4', '0']);
      await noticeShown(page, 'ModuleNotice');
      assert.equal(await resultLine(page), 'Výsledok');
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      rmSync(copy, { recursive: true, force: true });
    }
  });

  it('brings its module\'s code in its one script, served and from disk, which its worker keeps', async () => {
    const server = await serve(pageDir);
    try {
      const scripts = (page) => page.evaluate(() => performance.getEntriesByType('resource')
        .map((entry) => new URL(entry.name).pathname.replace(/.*\//, ''))
        .filter((name) => /\.(m?js|wasm)$/.test(name) && name !== 'sw.js'));
      let page = await openPage(browser, server.url);
      assert.deepEqual(await scripts(page), ['page.js']);
      await page.close();
      page = await openPage(browser, pathToFileURL(join(pageDir, 'index.html')).href);
      assert.equal(await page.evaluate(() => typeof pytagorasWasmBase64), 'string');
      await page.close();
      assert.match(readFileSync(join(pageDir, 'sw.js'), 'utf8'), /"page\.js\?v=[0-9a-f]+"/);
    } finally {
      server.stop();
    }
  });
});
