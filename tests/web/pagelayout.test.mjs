// SPDX-License-Identifier: MIT
// The page for every hand and every text: the error box with the user's
// text as typed and at any length, the one column of a narrow screen, zoom
// and text spacing, the reading order and names, axe-core's checks, the
// focus on a click beside the controls, forced and dark colours.
//   PYTAGORAS_WEB_PAGE_DIR=build/web-page/web node --test tests/web/pagelayout.test.mjs
// The page is driven through a small part of puppeteer's Page (goto,
// evaluate, waitForSelector, click, keyboard, mouse, setViewport,
// screenshot), found by ids and CSS; emulateColours alone is Chromium's
// (Firefox and WebKit take the user's colours at launch).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { PNG } from 'pngjs';
import { engine, launch, serve } from './browser.mjs';
import { errorBoxShown, pageReady, painted, press, settled, shown, waitUntil } from './waits.mjs';

const pageDir = resolve(process.env.PYTAGORAS_WEB_PAGE_DIR || 'build/web-page/web');
const definition = JSON.parse(readFileSync(join(pageDir, '..', 'unit1', 'definition', 'tform1definition.json'), 'utf8'));
const shots = process.env.PYTAGORAS_WEB_SHOTS && join(process.env.PYTAGORAS_WEB_SHOTS, engine);
if (shots) mkdirSync(shots, { recursive: true });
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const byName = Object.fromEntries(definition.controls.map((control) => [control.name, control]));
// The window as it is read: title, instruction, each caption with its
// field, the buttons, the result line, the picture.
const READING_ORDER = ['Label5', 'Label6', 'Label1', 'Edit1', 'Label2', 'Edit2', 'Label3', 'Edit3',
  'Button1', 'Button2', 'Label4', 'Image1'];
// A desktop's browser window; a zoom of z shows it z times as large, as a
// page z times narrower.
const DESKTOP = { width: 1280, height: 800 };

// The text-spacing override of WCAG 1.4.12 (what its bookmarklets set), put
// on each element through the CSSOM: the page's policy refuses a <style>
// element, in some engines silently.
const TEXT_SPACING = [['*', 'line-height', '1.5'], ['*', 'letter-spacing', '0.12em'], ['*', 'word-spacing', '0.16em'],
  ['p', 'margin-bottom', '2em']];

let server;
let browser;

before(async () => {
  server = await serve(pageDir);
  browser = await launch('sk');
});

after(async () => {
  await browser.close();
  server.stop();
});

async function openPage(viewport = { width: 800, height: 600 }, inBrowser = browser) {
  const page = await inBrowser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(server.url);
  await pageReady(page);
  return page;
}

// Texts put into the fields as a paste leaves them, then Prepočítať clicked;
// resolves once the press has run and is drawn.
async function solve(page, texts) {
  await page.evaluate((values) => values.forEach((value, index) => {
    document.getElementById(`Edit${index + 1}`).value = value;
  }), texts);
  await press(page, () => page.click('#Button1'));
}

const resultText = (page) => page.evaluate(() => document.getElementById('Label4').textContent);

// Chromium only (DevTools' emulation): the user's colour settings, forced
// colours among them.
async function emulateColours(page, features) {
  const session = await page.createCDPSession();
  await session.send('Emulation.setEmulatedMedia', { features });
}

// A page in the user's colours ({ dark, forced }). Chromium emulates them in
// a running page; Firefox and WebKit take them at launch, so the page is in
// a browser of its own, which closes with it.
async function openColouredPage(colours) {
  if (engine === 'chromium') {
    const page = await openPage();
    const features = [{ name: 'prefers-color-scheme', value: colours.dark ? 'dark' : 'light' }];
    if (colours.forced) features.push({ name: 'forced-colors', value: 'active' });
    await emulateColours(page, features);
    await waitUntil(page, `the emulated ${features.map(({ name, value }) => `${name}: ${value}`).join(', ')}`,
      (wanted) => wanted.every(({ name, value }) => matchMedia(`(${name}: ${value})`).matches), features);
    await settled(page);
    return page;
  }
  const coloured = await launch('sk', { colours });
  try {
    const page = await openPage(undefined, coloured);
    const close = page.close.bind(page);
    page.close = async () => {
      try {
        await close();
      } finally {
        await coloured.close();
      }
    };
    return page;
  } catch (error) {
    await coloured.close();
    throw error;
  }
}

// Rectangles of the window's visible elements in the page's order.
function boxes(page) {
  return page.evaluate(() => [...document.getElementById('Form1').children].filter((element) => !element.hidden)
    .map((element) => {
      const box = element.getBoundingClientRect();
      const style = getComputedStyle(element);
      return {
        id: element.id, left: box.left, top: box.top, right: box.right, bottom: box.bottom,
        fontSize: parseFloat(style.fontSize),
        cut: element.localName !== 'input'
          && (element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1),
      };
    }));
}

const overlaps = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5
  && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;

// What the page's layout does to a user: sideways scrolling, text cut or
// outside the screen, controls on each other.
async function layoutFaults(page, { allowOverlap = [] } = {}) {
  const { width, scrolls } = await page.evaluate(() => ({
    width: document.documentElement.clientWidth,
    scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
  }));
  const all = await boxes(page);
  const faults = scrolls ? ['scrolls sideways'] : [];
  for (const [index, box] of all.entries()) {
    if (box.cut) faults.push(`${box.id} cut`);
    if (box.left < 0 || box.right > width + 0.5) faults.push(`${box.id} outside the screen`);
    for (const other of all.slice(index + 1)) {
      const allowed = allowOverlap.some((pair) => pair.includes(box.id) && pair.includes(other.id));
      if (!allowed && overlaps(box, other)) faults.push(`${box.id} on ${other.id}`);
    }
  }
  return faults;
}

async function axeViolations(page) {
  await page.evaluate(new Function(axeSource));  // eslint-disable-line no-new-func
  return page.evaluate(async () => {
    const { violations } = await axe.run(document, { resultTypes: ['violations'] });
    return violations.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(' ')}`);
  });
}

describe('the error box', () => {
  const message = (quoted) => `"${quoted}" is an invalid float.`;
  // The field's text, shown exactly so between the box's quotes.
  const rows = [
    ['a run of blanks', '   '],
    ['blanks inside', '3   4'],
    ['no-break spaces', '\u00a0\u00a03'],
    ['a tab', '3\t4'],
    ['a line separator', '3\u20284'],
    ['right-to-left override', '3\u202e abc'],
    ['right-to-left text', 'שלום 3'],
  ];
  for (const [what, text] of rows) {
    it(`shows ${what} as typed, isolated from the box's own words`, async () => {
      const page = await openPage();
      await solve(page, [text, '4', '0']);
      await errorBoxShown(page);
      const shown = await page.evaluate(() => {
        const paragraph = document.getElementById('ErrorBox-text');
        const isolated = paragraph.querySelector('bdi');
        // The words after the quote, where they are drawn.
        const after = isolated.nextSibling;
        const word = (name) => {
          const range = document.createRange();
          const at = after.textContent.indexOf(name);
          range.setStart(after, at);
          range.setEnd(after, at + name.length);
          return range.getBoundingClientRect().left;
        };
        return {
          isolated: isolated.textContent,
          firstLine: paragraph.innerText.split('\n')[0],
          language: paragraph.closest('[lang]').lang,
          wordsInOrder: word('is') < word('invalid') && word('invalid') < word('float'),
        };
      });
      assert.equal(shown.isolated, text);
      // Firefox's innerText leaves out the direction controls, which draw nothing.
      const drawn = engine === 'firefox' ? text.replace(/[\u202a-\u202e\u2066-\u2069]/g, '') : text;
      if (!/[\u2028\t]/.test(text)) assert.equal(shown.firstLine, message(drawn));
      assert.equal(shown.language, 'en');
      assert.ok(shown.wordsInOrder, 'the box reads "is an invalid float" from left to right');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  for (const viewport of [{ width: 800, height: 600 }, { width: 360, height: 640 }]) {
    it(`with a megabyte of text scrolls only the message, from its start (${viewport.width} px)`, async () => {
      const page = await openPage(viewport);
      const text = `${'1234567 '.repeat(1 << 17)}x`;
      await solve(page, [text, '4', '0']);
      await errorBoxShown(page);
      const inView = () => page.evaluate(() => {
        const visible = (element) => {
          const box = element.getBoundingClientRect();
          return box.height > 0 && box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth;
        };
        const paragraph = document.getElementById('ErrorBox-text');
        const box = paragraph.getBoundingClientRect();
        return {
          parts: ['#ErrorBox-title', '#ErrorBox .icon', '#ErrorBox-ok', '#ErrorBox-cancel']
            .filter((selector) => !visible(document.querySelector(selector))),
          messageTop: paragraph.scrollTop,
          messageShown: box.top >= 0 && box.top < innerHeight && box.height > 20,
          scrolled: scrollY + document.getElementById('ErrorBox').scrollTop,
          focus: document.activeElement.id,
        };
      });
      const expected = { parts: [], messageTop: 0, messageShown: true, scrolled: 0, focus: 'ErrorBox-ok' };
      assert.deepEqual(await inView(), expected);
      if (shots) await page.screenshot({ path: join(shots, `error-box-long-${viewport.width}.png`) });
      // Going round the buttons and back to OK moves nothing.
      await page.keyboard.press('Tab');
      await page.focus('#ErrorBox-ok');
      assert.deepEqual(await inView(), expected);
      // The keyboard scrolls the message.
      await page.focus('#ErrorBox-text');
      await page.keyboard.press('PageDown');
      await waitUntil(page, 'the message scrolled by PageDown', () => document.getElementById('ErrorBox-text').scrollTop > 0);
      assert.ok(await page.evaluate(() => document.getElementById('ErrorBox-text').scrollTop > 0));
      // The whole field quoted: all of the text, where WebKit's fields keep
      // their first 524,288 characters (its longest field, as Safari's).
      const held = await page.evaluate(() => document.getElementById('Edit1').value.length);
      assert.equal(held, engine === 'webkit' ? 524288 : text.length);
      assert.equal(await page.evaluate(() => document.getElementById('ErrorBox-text').textContent.length),
        message(text.slice(0, held)).length
        + '\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.'.length);
      await page.click('#ErrorBox-ok');
      await waitUntil(page, 'the error box closed', () => !document.getElementById('ErrorBox').open);
      await solve(page, ['3', '4', '0']);
      assert.equal(await resultText(page), 'Prepona je dlhá: 5,00');
      await page.close();
    });
  }
});

describe('layout for every screen', () => {
  // This browser's serif face runs wider than the window's: the instruction
  // line needs about 490 pixels. Narrower, it would be cut, and the page
  // flows in one column instead.
  for (const width of [definition.window.clientWidth, 500, 1280]) {
    it(`keeps the designed geometry where it fits, cuts nothing (${width} px)`, async () => {
      const page = await openPage({ width, height: 400 });
      const designed = (await boxes(page)).every((box) =>
        box.left === byName[box.id].bounds[0] && box.top === byName[box.id].bounds[1]);
      const widest = await page.evaluate(() => {
        const line = document.getElementById('Label6');
        const context = new OffscreenCanvas(1, 1).getContext('2d');
        context.font = getComputedStyle(line).font;
        return Math.ceil(line.offsetLeft + context.measureText(line.textContent).width);
      });
      assert.equal(designed, widest <= width, `the instruction line ${widest} px wide`);
      assert.deepEqual(await layoutFaults(page), []);
      await page.close();
    });
  }

  it('on a phone held upright reads in one column, in reading order, as large as on the desktop', async () => {
    const desktop = await openPage();
    const desktopSizes = Object.fromEntries((await boxes(desktop)).map((box) => [box.id, box.fontSize]));
    await desktop.close();
    const page = await openPage({ width: 360, height: 640, deviceScaleFactor: 2 });
    const column = await boxes(page);
    assert.deepEqual(column.map((box) => box.id), READING_ORDER);
    for (const [index, box] of column.entries()) {
      if (index > 0) assert.ok(box.top >= column[index - 1].bottom, `${box.id} below ${column[index - 1].id}`);
      assert.ok(box.fontSize >= desktopSizes[box.id], `${box.id}: ${box.fontSize} px`);
      if (box.id.startsWith('Edit')) {
        assert.ok(box.fontSize >= 16 && box.bottom - box.top >= 16, `${box.id}: ${box.fontSize} px`);
      }
    }
    assert.deepEqual(await layoutFaults(page), []);
    // Solved there with the fingers' clicks.
    for (const [index, text] of ['3', '4', '0'].entries()) {
      await page.click(`#Edit${index + 1}`);
      await page.keyboard.type(text);
    }
    await press(page, () => page.click('#Button1'));
    assert.equal(await resultText(page), 'Prepona je dlhá: 5,00');
    if (shots) await page.screenshot({ path: join(shots, 'page-phone-360.png') });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // Firefox and WebKit draw the first frame before the page's script where
  // it arrives late: the style sheet alone already starts a phone in one
  // column, so that the window's geometry is never drawn there first and
  // then taken apart.
  it('starts in one column on a phone before its script has run, and in the designed geometry on a desktop', async () => {
    const site = mkdtempSync(join(tmpdir(), 'pytagoras-before-script-'));
    cpSync(pageDir, site, { recursive: true });
    rmSync(join(site, 'page.js'));
    const withoutScript = await serve(site);
    try {
      for (const viewport of [{ width: 360, height: 640 }, DESKTOP]) {
        const page = await browser.newPage();
        await page.setViewport(viewport);
        await page.goto(withoutScript.url);
        await waitUntil(page, 'the page loaded', () => document.readyState === 'complete');
        await painted(page);
        const placed = await boxes(page);
        if (viewport.width < definition.window.clientWidth) {
          assert.deepEqual(placed.map((box) => box.id), READING_ORDER);
          for (const [index, box] of placed.entries()) {
            if (index > 0) assert.ok(box.top >= placed[index - 1].bottom, `${box.id} below ${placed[index - 1].id}`);
          }
        } else {
          for (const box of placed) assert.deepEqual([box.left, box.top], byName[box.id].bounds.slice(0, 2), box.id);
        }
        await page.close();
      }
    } finally {
      withoutScript.stop();
      rmSync(site, { recursive: true, force: true });
    }
  });

  for (const zoom of [1, 1.5, 2, 2.5, 3, 4]) {
    it(`at ${zoom * 100} % zoom enlarges the text without sideways scrolling`, async () => {
      const page = await openPage({
        width: Math.floor(DESKTOP.width / zoom), height: Math.floor(DESKTOP.height / zoom), deviceScaleFactor: zoom,
      });
      await solve(page, ['3', '4', '0']);
      // Text in CSS pixels at least its designed size: on the screen zoom
      // times as large.
      for (const box of await boxes(page)) {
        const designed = byName[box.id].fontHeight;
        if (designed) assert.ok(box.fontSize >= designed, `${box.id}: ${box.fontSize} px`);
      }
      assert.deepEqual(await layoutFaults(page, { allowOverlap: [['Label4', 'Image1']] }), []);
      if (shots && zoom === 2) await page.screenshot({ path: join(shots, 'page-zoom-200.png') });
      await page.close();
    });
  }

  for (const width of [360, 800]) {
    it(`with the text spacing of WCAG 1.4.12 at ${width} px clips and overlaps nothing`, async () => {
      const page = await openPage({ width, height: 700 });
      const spacing = await page.evaluate((rules) => {
        for (const [selector, property, value] of rules) {
          for (const element of document.querySelectorAll(selector)) element.style.setProperty(property, value, 'important');
        }
        const line = getComputedStyle(document.getElementById('Label6'));
        return parseFloat(line.letterSpacing) / parseFloat(line.fontSize);
      }, TEXT_SPACING);
      assert.ok(Math.abs(spacing - 0.12) < 0.01, `letter spacing ${spacing} em`);
      // Measured once the page has arranged the larger text.
      await settled(page);
      assert.deepEqual(await layoutFaults(page), []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe('reading order and names', () => {
  it('lists the window in reading order: the title a heading, the instruction a paragraph, fields by their captions', async () => {
    const page = await openPage();
    const read = await page.evaluate(() => {
      const form = document.getElementById('Form1');
      return {
        order: [...form.children].filter((element) => !element.hidden).map((element) => element.id),
        heading: [...document.querySelectorAll('h1')].map((element) => element.textContent),
        paragraph: form.querySelector('p')?.id,
        captions: [...form.querySelectorAll('input')].map((field) => [
          field.previousElementSibling.id,
          field.getAttribute('aria-labelledby').split(' ').map((id) => document.getElementById(id).textContent).join(' '),
        ]),
      };
    });
    assert.deepEqual(read.order, READING_ORDER);
    assert.deepEqual(read.heading, [byName.Label5.text]);
    assert.equal(read.paragraph, 'Label6');
    assert.deepEqual(read.captions, [['Label1', '1. Odvesna'], ['Label2', '2. Odvesna'], ['Label3', 'Prepona']]);
    await page.close();
  });

  for (const viewport of [{ width: 800, height: 600 }, { width: 360, height: 640 }]) {
    it(`axe-core finds nothing at the start, after a result and with the box open (${viewport.width} px)`, async () => {
      const page = await openPage(viewport);
      assert.deepEqual(await axeViolations(page), [], 'at the start');
      await solve(page, ['3', '4', '0']);
      assert.deepEqual(await axeViolations(page), [], 'after a result');
      await solve(page, ['3', '   x', '0']);
      await errorBoxShown(page);
      assert.deepEqual(await axeViolations(page), [], 'with the box open');
      await page.close();
    });
  }
});

describe('focus and colours', () => {
  it('a click on a caption, the picture or the window\'s ground leaves the focus where it was', async () => {
    const page = await openPage();
    for (const [target, x, y] of [['Label1', 10, 10], ['Label6', 100, 10], ['Image1', 50, 50], ['Form1', 470, 340]]) {
      // Clicked, as a user does, which also makes the window the active one
      // (WebKit may otherwise still apply the first field's autofocus).
      await page.click('#Edit2');
      const box = await (await shown(page, `#${target}`)).boundingBox();
      await page.mouse.click(target === 'Form1' ? x : box.x + x, target === 'Form1' ? y : box.y + y);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit2', target);
    }
    await page.close();
  });

  it('reads a field to a NUL, as the desktop\'s fields do', async () => {
    const page = await openPage();
    await solve(page, ['3\u0000x', '4', '0']);
    assert.equal(await resultText(page), 'Prepona je dlhá: 5,00');
    await solve(page, ['\u0000x', '4', '0']);
    await errorBoxShown(page);
    assert.match(await page.evaluate(() => document.getElementById('ErrorBox-text').textContent), /^"" is an invalid float\./);
    await page.close();
  });

  // The picture's dark pixels, from a screenshot decoded in the page.
  async function darkPixelsOfPicture(page, path) {
    await page.screenshot({ path });
    const png = readFileSync(path).toString('base64');
    if (!shots) rmSync(path);
    return page.evaluate(async (data) => {
      const box = document.querySelector('#Image1 img').getBoundingClientRect();
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const scale = image.width / innerWidth;
      const pixels = context.getImageData(box.left * scale, box.top * scale, box.width * scale, box.height * scale).data;
      let dark = 0;
      for (let index = 0; index < pixels.length; index += 4) {
        if (pixels[index] + pixels[index + 1] + pixels[index + 2] < 3 * 80) dark += 1;
      }
      return { dark, all: pixels.length / 4 };
    }, png);
  }

  it('under forced colours the picture keeps its lines',
    { skip: engine === 'webkit' && 'WebKit has no forced colours (no forced-colors media, no colour override)' }, async () => {
      const page = await openPage();
      const folder = shots || tmpdir();
      const normal = await darkPixelsOfPicture(page, join(folder, 'picture-normal.png'));
      await page.close();
      // Light text on black, as a high-contrast theme.
      const forcedPage = await openColouredPage({ forced: true, dark: true });
      const forced = await darkPixelsOfPicture(forcedPage, join(folder, 'picture-forced-colors.png'));
      assert.ok(await forcedPage.evaluate(() => matchMedia('(forced-colors: active)').matches), 'forced colours');
      await forcedPage.close();
      assert.ok(normal.dark > 0.005 * normal.all, `${normal.dark} dark of ${normal.all}`);
      // The same lines, not a dark square.
      assert.ok(Math.abs(forced.dark - normal.dark) < 0.1 * normal.dark, `${forced.dark} dark, ${normal.dark} without forced colours`);
    });

  // Whether the median of each element's pixels on the screen is dark: its
  // ground, as drawn (WebKit draws a native button dark under a dark scheme
  // while its computed background stays light grey).
  async function drawnDark(page, ids) {
    await painted(page);
    const boxes = await page.evaluate((elements) => elements.map((id) => {
      const rect = document.getElementById(id).getBoundingClientRect();
      return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom };
    }), ids);
    const width = await page.evaluate(() => innerWidth);
    const image = PNG.sync.read(Buffer.from(await page.screenshot({ encoding: 'base64' }), 'base64'));
    const scale = image.width / width;
    return Object.fromEntries(ids.map((id, index) => {
      const box = boxes[index];
      const values = [];
      for (let y = Math.ceil((box.top + 2) * scale); y < (box.bottom - 2) * scale; y += 1) {
        for (let x = Math.ceil((box.left + 2) * scale); x < (box.right - 2) * scale; x += 1) {
          const at = (y * image.width + x) * 4;
          values.push((image.data[at] + image.data[at + 1] + image.data[at + 2]) / 765);
        }
      }
      return [id, values.sort((a, b) => a - b)[values.length >> 1] < 0.5];
    }));
  }

  it('under a dark scheme the fields and buttons are dark, the labels keep their colours', async () => {
    const colours = async (page) => {
      // A caption's ground is the window's sky blue under every scheme.
      const drawn = await drawnDark(page, ['Edit1', 'Button1', 'Label1']);
      return {
        field: drawn.Edit1,
        button: drawn.Button1,
        captionGround: drawn.Label1,
        ...await page.evaluate(() => {
          const colour = (id, property) => getComputedStyle(document.getElementById(id))[property];
          const luminance = (css) => css.match(/[\d.]+/g).slice(0, 3).reduce((sum, value) => sum + Number(value), 0) / 765;
          return {
            fieldText: luminance(colour('Edit1', 'color')) < 0.5,
            caption: colour('Label1', 'color'),
            title: colour('Label5', 'color'),
            instruction: [colour('Label6', 'color'), colour('Label6', 'backgroundColor')],
          };
        }),
      };
    };
    const labels = { caption: 'rgb(0, 0, 0)', title: 'rgb(0, 0, 0)', instruction: ['rgb(255, 255, 255)', 'rgb(0, 0, 128)'] };
    const page = await openPage();
    assert.deepEqual(await colours(page), { field: false, button: false, captionGround: false, fieldText: true, ...labels });
    await page.close();
    const darkPage = await openColouredPage({ dark: true });
    assert.ok(await darkPage.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), 'a dark scheme');
    assert.deepEqual(await colours(darkPage), { field: true, button: true, captionGround: false, fieldText: false, ...labels });
    if (shots) await darkPage.screenshot({ path: join(shots, 'page-dark.png') });
    await darkPage.close();
  });
});
