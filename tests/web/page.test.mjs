// SPDX-License-Identifier: MIT
// The calculator's web page in a headless browser, as its users meet it: the
// controls found by their accessible names, typed into and clicked where they
// are drawn, under a Slovak and an English browser, served as a strict host
// serves it (scripts/serve-web.py). The engine is PYTAGORAS_BROWSER's
// (chromium, the default, firefox or webkit; see browser.mjs).
//   PYTAGORAS_WEB_PAGE_DIR=build/web-page/web node --test tests/web/
// PYTAGORAS_WEB_SHOTS names a folder for screenshots of the page.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { PNG } from 'pngjs';
import { engine, launch, serve } from './browser.mjs';
import { errorBoxClosed, errorBoxShown, pageReady, press, shown, waitUntil } from './waits.mjs';

const pageDir = resolve(process.env.PYTAGORAS_WEB_PAGE_DIR || 'build/web-page/web');
const definition = JSON.parse(readFileSync(join(pageDir, '..', 'unit1', 'definition', 'tform1definition.json'), 'utf8'));
const shots = process.env.PYTAGORAS_WEB_SHOTS && join(process.env.PYTAGORAS_WEB_SHOTS, engine);
if (shots) mkdirSync(shots, { recursive: true });

const NBSP = '\u00a0';

// The window's controls by role and accessible name, once shown.
const aria = (role, name) => `::-p-aria([role="${role}"][name="${name}"])`;
const FIELDS = ['1. Odvesna', '2. Odvesna', 'Prepona'];
const field = (page, index) => shown(page, aria('textbox', FIELDS[index]));
const button = (page, name) => shown(page, aria('button', name));
// The error box once open with its message, and drawn.
async function errorBox(page) {
  await errorBoxShown(page);
  return shown(page, '::-p-aria([role="dialog"])');
}
// Clicks the named button and waits until its press has run and is drawn.
const pressButton = async (page, name) => {
  const handle = await button(page, name);
  await press(page, () => handle.click());
};

async function openPage(browser, url, viewport) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // Counts the changes of the live region: each is what makes a screen
  // reader read it. (In WebKit this runs after the page's scripts.)
  await page.evaluateOnNewDocument(() => {
    window.liveRegionChanges = 0;
    const observe = () => new MutationObserver((records) => { window.liveRegionChanges += records.length; })
      .observe(document.querySelector('[role="status"]'), { childList: true, characterData: true, subtree: true });
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', observe);
    else observe();
  });
  await page.goto(url);
  await pageReady(page);
  page.errors = errors;
  return page;
}

async function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    return element.getAttribute('aria-label') || element.labels?.[0]?.textContent
      || (element.getAttribute('aria-labelledby') && document.getElementById(element.getAttribute('aria-labelledby')).textContent)
      || element.textContent;
  });
}

async function fill(page, texts) {
  for (const [index, text] of texts.entries()) {
    const handle = await field(page, index);
    await handle.click();  // a click into a field selects its whole text
    await page.keyboard.type(text);
  }
}

// By its role in the page: while the error box is open the window behind it
// is inert and out of the accessibility tree.
const statusText = (page) => page.$eval('[role="status"]', (element) => element.textContent);

// Presses Prepočítať with the mouse and waits until the press has run and
// what it changed is drawn.
async function solve(page, texts) {
  await fill(page, texts);
  await pressButton(page, 'Prepočítať');
}

const browsers = {};
let server;

before(async () => {
  server = await serve(pageDir);
  browsers.sk = await launch('sk');
  browsers.en = await launch('en-US');
});

after(async () => {
  try {
    await Promise.all(Object.values(browsers).map((browser) => browser.close()));
  } finally {
    server.stop();
  }
});

describe('solving', () => {
  const rows = [
    // language, fields, result line
    ['sk', ['3', '4', '0'], 'Prepona je dlhá: 5,00'],
    ['sk', ['0', '4', '5'], '1. Odvesna je dlhá: 3,00'],
    ['sk', ['3', '0', '5'], '2. Odvesna je dlhá: 4,00'],
    ['sk', ['1', '1', '0'], 'Prepona je dlhá: 1,41'],
    ['sk', ['2,5', '6', '0'], 'Prepona je dlhá: 6,50'],
    // The browser's Slovak grouping is a no-break space.
    ['sk', ['1000000', '1000000', '0'], `Prepona je dlhá: 1${NBSP}414${NBSP}213,56`],
    ['sk', ['-3', '-4', '0'], 'Prepona je dlhá: 5,00'],
    ['en', ['3', '4', '0'], 'Prepona je dlhá: 5.00'],
    ['en', ['2.5', '6', '0'], 'Prepona je dlhá: 6.50'],
    ['en', ['1000000', '1000000', '0'], 'Prepona je dlhá: 1,414,213.56'],
  ];
  for (const [language, texts, expected] of rows) {
    it(`${language}: ${texts.join(' | ')} -> ${expected}`, async () => {
      const page = await openPage(browsers[language], server.url);
      await solve(page, texts);
      assert.equal(await statusText(page), expected);
      assert.deepEqual(page.errors, []);
      if (shots && language === 'sk' && texts.join() === '3,4,0') {
        await page.screenshot({ path: join(shots, 'page-sk-3-4-0.png') });
      }
      await page.close();
    });
  }

  it('a press that matches no case writes nothing; the same result again is announced again', async () => {
    const page = await openPage(browsers.sk, server.url);
    await solve(page, ['3', '4', '5']);
    assert.equal(await statusText(page), 'Výsledok');
    assert.equal(await page.evaluate(() => liveRegionChanges), 0);
    await solve(page, ['3', '4', '0']);
    const afterFirst = await page.evaluate(() => liveRegionChanges);
    assert.ok(afterFirst > 0);
    await pressButton(page, 'Prepočítať');
    await waitUntil(page, 'the result line written again', (count) => liveRegionChanges > count, afterFirst);
    assert.equal(await statusText(page), 'Prepona je dlhá: 5,00');
    await page.close();
  });

  it('Znovu empties the fields and keeps the result line', async () => {
    const page = await openPage(browsers.sk, server.url);
    await solve(page, ['3', '4', '0']);
    await pressButton(page, 'Znovu');
    for (const index of [0, 1, 2]) {
      assert.equal(await (await field(page, index)).evaluate((element) => element.value), '');
    }
    assert.equal(await statusText(page), 'Prepona je dlhá: 5,00');
    await page.close();
  });
});

describe('the error box', () => {
  const boxText = (message) =>
    `${message}\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.`;
  const rows = [
    // fields, message, result line while the box is open
    [['3', 'x', '0'], '"x" is an invalid float.', 'Výsledok'],
    [['', '4', '5'], '"" is an invalid float.', 'Výsledok'],
    [['5%', '4', '0'], '"5%" is an invalid float.', 'Výsledok'],
    [['6', '0', '5'], 'Invalid floating point operation.', 'Výsledok'],
    [['1e400', '4', '0'], 'Floating point overflow.', 'Výsledok'],
    // The hypotenuse case writes before the second-leg case fails.
    [['3', '0', '0'], 'Invalid floating point operation.', 'Prepona je dlhá: 3,00'],
  ];
  for (const [texts, message, line] of rows) {
    it(`${texts.join(' | ')} -> ${message}`, async () => {
      const page = await openPage(browsers.sk, server.url);
      await solve(page, texts);
      const box = await errorBox(page);
      // The text as shown, line breaks and all. WebKit's innerText leaves
      // out the line breaks that white-space: pre-line draws: there the text
      // and the rule that keeps its breaks.
      assert.equal(await box.evaluate((element, engineName) => {
        const text = document.getElementById(element.getAttribute('aria-describedby'));
        if (engineName !== 'webkit') return text.innerText;
        return /^(pre|pre-wrap|pre-line|break-spaces)$/.test(getComputedStyle(text).whiteSpace) ? text.textContent : null;
      }, engine), boxText(message));
      // The box by its role and name in the engine's accessibility tree; its
      // description only where the driver reads the tree (Chromium's CDP).
      await shown(page, aria('dialog', 'pytagoras'));
      if (engine === 'chromium') {
        const node = await page.accessibility.snapshot({ root: box, interestingOnly: false });
        assert.equal(node.description, boxText(message).replace(/\n+/g, ' '));
      }
      assert.equal(await statusText(page), line);
      assert.equal(await focused(page), 'OK');
      await page.close();
    });
  }

  it('holds the whole of a long pasted text, and the calculator goes on', async () => {
    const page = await openPage(browsers.sk, server.url);
    const text = '7'.repeat(1 << 18) + 'x';  // the module starts with 1 MB
    await (await field(page, 0)).evaluate((element, value) => { element.value = value; }, text);
    await pressButton(page, 'Prepočítať');
    const box = await errorBox(page);
    assert.equal(await box.evaluate((element) =>
      document.getElementById(element.getAttribute('aria-describedby')).textContent.split('\n')[0]),
    `"${text}" is an invalid float.`);
    await (await button(page, 'OK')).click();
    await errorBoxClosed(page);
    await solve(page, ['3', '4', '0']);
    assert.equal(await statusText(page), 'Prepona je dlhá: 5,00');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('is modal, and OK goes on with the focus back on the button', async () => {
    const page = await openPage(browsers.sk, server.url);
    const clear = await (await button(page, 'Znovu')).boundingBox();
    const secondLeg = await field(page, 1);
    await solve(page, ['3', 'x', '0']);
    await errorBox(page);
    // The window behind the box takes no clicks.
    await page.mouse.click(clear.x + clear.width / 2, clear.y + clear.height / 2);
    assert.equal(await secondLeg.evaluate((element) => element.value), 'x');
    assert.equal(await focused(page), 'OK');
    if (shots) await page.screenshot({ path: join(shots, 'error-box.png') });
    await (await button(page, 'OK')).click();
    await errorBoxClosed(page);
    assert.equal(await focused(page), 'Prepočítať');
    // No fault is left pending: the same input fails the same way, a good
    // one then gives its result.
    await pressButton(page, 'Prepočítať');
    await errorBox(page);
    // Enter chooses OK, and presses nothing else: the release of the key,
    // on the button the focus went back to, has been handled, and any press
    // it made has run, before the box is checked.
    await press(page, () => page.keyboard.press('Enter'), 'keyup');
    await errorBoxClosed(page);
    assert.equal(await page.$eval('dialog', (element) => element.open), false);
    assert.equal(await focused(page), 'Prepočítať');
    await solve(page, ['3', '4', '0']);
    assert.equal(await statusText(page), 'Prepona je dlhá: 5,00');
    await page.close();
  });

  for (const how of ['Cancel', 'Escape']) {
    it(`${how} starts the calculator again in its first state`, async () => {
      const page = await openPage(browsers.sk, server.url);
      await solve(page, ['3', '0', '0']);
      await errorBox(page);
      await page.evaluate(() => { window.beforeRestart = true; });
      if (how === 'Cancel') await (await button(page, 'Cancel')).click();
      else await page.keyboard.press('Escape');
      // A new document, ready.
      await waitUntil(page, 'a new document', () => !window.beforeRestart);
      await pageReady(page);
      for (const index of [0, 1, 2]) {
        assert.equal(await (await field(page, index)).evaluate((element) => element.value), '');
      }
      assert.equal(await statusText(page), 'Výsledok');
      assert.equal(await focused(page), '1. Odvesna');
      assert.equal(await page.$eval('dialog', (element) => element.open), false);
      await page.close();
    });
  }
});

describe('keyboard', () => {
  it('Tab and Shift+Tab go round the tab order', async () => {
    const page = await openPage(browsers.sk, server.url);
    assert.equal(await focused(page), '1. Odvesna');
    const visited = [];
    for (let step = 0; step < 6; step += 1) {
      await page.keyboard.press('Tab');
      visited.push(await focused(page));
    }
    assert.deepEqual(visited, ['2. Odvesna', 'Prepona', 'Prepočítať', 'Znovu', '1. Odvesna', '2. Odvesna']);
    await (await field(page, 0)).focus();
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'Znovu');
    await page.close();
  });

  it('arrows move between the buttons and the fields; Escape does nothing', async () => {
    const page = await openPage(browsers.sk, server.url);
    const rows = [
      ['Znovu', 'ArrowRight', '1. Odvesna'],
      ['Znovu', 'ArrowDown', '1. Odvesna'],
      ['Prepočítať', 'ArrowLeft', 'Prepona'],
      ['Prepočítať', 'ArrowUp', 'Prepona'],
      ['Prepočítať', 'Escape', 'Prepočítať'],
    ];
    for (const [start, key, expected] of rows) {
      await (await button(page, start)).focus();
      await page.keyboard.press(key);
      assert.equal(await focused(page), expected, `${key} on ${start}`);
    }
    await page.close();
  });

  it('Enter and Space press the focused button; Enter in a field selects its text', async () => {
    const page = await openPage(browsers.sk, server.url);
    await page.keyboard.type('3');
    await page.keyboard.press('Tab');
    await page.keyboard.type('4');
    await page.keyboard.press('Tab');
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    assert.equal(await statusText(page), 'Výsledok');
    assert.deepEqual(await (await field(page, 2)).evaluate((element) => [element.selectionStart, element.selectionEnd]), [0, 1]);
    await page.keyboard.press('Tab');
    await press(page, () => page.keyboard.press('Enter'), 'keyup');
    await waitUntil(page, 'the result line written', () => liveRegionChanges > 0);
    assert.equal(await statusText(page), 'Prepona je dlhá: 5,00');
    await page.keyboard.press('Tab');
    await press(page, () => page.keyboard.press(' '));
    assert.equal(await (await field(page, 0)).evaluate((element) => element.value), '');
    await page.close();
  });

  it('a field entered by Tab or by a click has its whole text selected; a second click places the caret', async () => {
    const page = await openPage(browsers.sk, server.url);
    await page.keyboard.type('12345');
    await page.keyboard.press('Tab');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    const selection = (handle) => handle.evaluate((element) => [element.selectionStart, element.selectionEnd]);
    const first = await field(page, 0);
    assert.deepEqual(await selection(first), [0, 5]);
    await (await field(page, 1)).click();
    const box = await first.boundingBox();
    await page.mouse.click(box.x + 5, box.y + box.height / 2);
    assert.deepEqual(await selection(first), [0, 5]);
    await page.mouse.click(box.x + 5, box.y + box.height / 2);
    const [start, end] = await selection(first);
    assert.equal(start, end);
    await page.close();
  });
});

describe('the window', () => {
  it('stands where the window definition puts its controls, in its colours', async () => {
    const page = await openPage(browsers.sk, server.url);
    const byName = Object.fromEntries(definition.controls.map((control) => [control.name, control]));
    const boxes = {
      Edit1: await field(page, 0), Edit2: await field(page, 1), Edit3: await field(page, 2),
      Button1: await button(page, 'Prepočítať'), Button2: await button(page, 'Znovu'),
      Image1: await shown(page, aria('image', byName.Image1.accessibleName)),
    };
    for (const [name, handle] of Object.entries(boxes)) {
      const box = await handle.boundingBox();
      const [left, top, width] = byName[name].bounds;
      assert.deepEqual([box.x, box.y], [left, top], name);
      if (name !== 'Image1') assert.equal(box.width, width, name);
    }
    for (const control of definition.controls.filter((c) => c.kind === 'Label')) {
      const box = await page.$$eval('.label', (elements, text) => {
        const rect = elements.find((element) => element.textContent === text).getBoundingClientRect();
        return [rect.x, rect.y];
      }, control.text);
      assert.deepEqual(box, control.bounds.slice(0, 2), control.name);
    }
    // Colours as drawn: the window's sky blue, the instruction line's navy
    // band, and the picture above the result line where they overlap.
    const pixel = async (x, y) => {
      const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 }, encoding: 'base64' });
      return [...PNG.sync.read(Buffer.from(png, 'base64')).data.subarray(0, 3)];
    };
    assert.deepEqual(await pixel(470, 345), definition.window.background);
    assert.deepEqual(await pixel(9, 73), byName.Label6.background);
    assert.equal(await page.title(), definition.window.caption);
    // The buttons' text is opaque and dark, so they look enabled (WebKit's
    // own is a translucent grey).
    for (const name of ['Prepočítať', 'Znovu']) {
      const colour = await (await button(page, name)).evaluate((element) => getComputedStyle(element).color);
      assert.match(colour, /^rgb\((\d|[1-5]\d|6[0-3]), (\d|[1-5]\d|6[0-3]), (\d|[1-5]\d|6[0-3])\)$/, name);
    }
    // A long result runs on under the picture, whose opaque square covers it.
    await solve(page, ['3e30', '4e30', '0']);
    assert.equal(await statusText(page), `Prepona je dlhá: ${['5', ...Array(10).fill('000')].join(NBSP)},00`);
    assert.ok(await page.$eval('[role="status"]', (element) => element.getBoundingClientRect().right > 331));
    assert.equal(await page.evaluate(() => document.elementFromPoint(310, 280).tagName), 'IMG');
    if (shots) await page.screenshot({ path: join(shots, 'long-result.png'), clip: { x: 0, y: 0, width: 480, height: 353 } });
    await page.close();
  });

  it('fits a phone held upright, without sideways scrolling, and solves there', async () => {
    const page = await openPage(browsers.sk, server.url,
      { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    const layout = await page.evaluate(() => ({
      width: document.querySelector('main').getBoundingClientRect().width,
      scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
      // Every control and every line of text inside the screen.
      outside: [...document.querySelectorAll('main > *:not([hidden])')]
        .filter((element) => element.getBoundingClientRect().right > 360).map((element) => element.textContent),
    }));
    assert.equal(Math.round(layout.width), 360);
    assert.equal(layout.scrolls, false);
    assert.deepEqual(layout.outside, []);
    // A finger where the engine's driver has touch input (puppeteer's), the
    // mouse in WebKit.
    const tap = (handle) => (engine === 'webkit' ? handle.click() : handle.tap());
    for (const [index, text] of ['3', '4', '0'].entries()) {
      await tap(await field(page, index));
      await page.keyboard.type(text);
    }
    const solveButton = await button(page, 'Prepočítať');
    await press(page, () => tap(solveButton));
    await waitUntil(page, 'the result line written', () => liveRegionChanges > 0);
    assert.equal(await statusText(page), 'Prepona je dlhá: 5,00');
    if (shots) await page.screenshot({ path: join(shots, 'page-360px.png') });
    await page.close();
  });

  it('takes its separators from the browser language, with the fallbacks', async () => {
    const page = await openPage(browsers.en, server.url);
    const rows = [
      ['sk', ',', NBSP],
      ['en-US', '.', ','],
      ['de', ',', '.'],
      ['fr', ',', '\u202f'],
      ['not a language', '.', ','],
    ];
    for (const [language, decimal, thousand] of rows) {
      assert.deepEqual(await page.evaluate((tag) => localeSeparators(tag), language), { decimal, thousand }, language);
    }
    await page.close();
  });
});

describe('installed and offline', () => {
  // Installability is Chromium's judgement, read through its CDP: Firefox
  // and WebKit install no web apps from a manifest.
  it('has a manifest Chromium can install, with its icons', { skip: engine !== 'chromium' && 'Chromium only' }, async () => {
    const page = await openPage(browsers.sk, server.url);
    await waitUntil(page, 'the service worker activated', async () =>
      (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated');
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { errors, url } = await session.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const manifest = await (await fetch(url)).json();
    assert.equal(manifest.name, definition.window.caption);
    assert.ok(manifest.icons.some((icon) => icon.sizes === '256x256'));
    await page.close();
  });

  it('opens and solves with the server gone', async () => {
    const ownServer = await serve(pageDir);
    const browser = await launch('sk');
    try {
      const page = await openPage(browser, ownServer.url);
      // Offline once its worker is active and serves it (the worker keeps
      // every file before it becomes active).
      await waitUntil(page, 'an activated service worker serving the page',
        () => navigator.serviceWorker.controller?.state === 'activated');
      ownServer.stop();
      // No network at all where the driver can switch it off (puppeteer's);
      // in WebKit the stopped server alone.
      if (engine !== 'webkit') await page.setOfflineMode(true);
      await page.reload();
      await pageReady(page);
      await solve(page, ['3', '4', '0']);
      assert.equal(await statusText(page), 'Prepona je dlhá: 5,00');
    } finally {
      await browser.close();
    }
  });
});
