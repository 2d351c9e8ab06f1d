// SPDX-License-Identifier: MIT
// WebKitGTK for the page tests: its MiniBrowser through WebKitWebDriver
// (classic WebDriver, selenium-webdriver's client), behind the subset of
// puppeteer's Page that browser.mjs describes.
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import vm from 'node:vm';
import { PNG } from 'pngjs';
import { Builder, Key } from 'selenium-webdriver';
import remote from 'selenium-webdriver/remote/index.js';

const webkitDriverPath = process.env.PYTAGORAS_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const miniBrowserPath = process.env.PYTAGORAS_MINIBROWSER ||
  ['x86_64-linux-gnu', 'aarch64-linux-gnu'].map((triplet) => `/usr/lib/${triplet}/webkit2gtk-4.1/MiniBrowser`)
    .find((path) => existsSync(path));

// puppeteer's key names in WebDriver's code points.
const KEYS = {
  Enter: Key.ENTER, Tab: Key.TAB, Shift: Key.SHIFT, Control: Key.CONTROL, Alt: Key.ALT, Meta: Key.META,
  Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, Delete: Key.DELETE, Space: ' ', Home: Key.HOME, End: Key.END,
  PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN,
  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
};
const webDriverKey = (key) => {
  if (KEYS[key]) return KEYS[key];
  if ([...key].length === 1) return key;
  throw new Error(`no WebDriver code for the key ${key}`);
};

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
// The text of a function to send. A text given instead of a function is
// puppeteer's expression, or else a script (axe-core's, say), run whole.
class FunctionText {
  constructor(text) { this.text = text; }
}
function source(fn) {
  if (typeof fn === 'function') return fn.toString();
  if (fn instanceof FunctionText) return fn.text;
  try {
    new vm.Script(`(${fn}\n)`);
    return `() => (${fn}\n)`;
  } catch {
    return `() => {\n${fn}\n}`;
  }
}
// WebKit counts a click soon after another at the same point as a double
// click (which selects a word); puppeteer's clicks are single ones.
const DOUBLE_CLICK_MS = 600;
// How long a window may take to reach the inner size asked for.
const VIEWPORT_LIMIT_MS = 60_000;

// The puppeteer selectors this layer reads: { role, name } or null for CSS.
function ariaQuery(selector) {
  const match = /^::-p-aria\((.*)\)$/s.exec(selector.trim());
  if (!match) return null;
  const query = {};
  const attributes = [...match[1].matchAll(/\[(role|name)="((?:[^"\\]|\\.)*)"\]/g)];
  if (attributes.length) for (const [, key, value] of attributes) query[key] = value.replace(/\\(.)/g, '$1');
  else query.name = match[1];
  return query;
}

// The browser's own widgets (GTK 3) take no room; the page is drawn by
// WebKit, untouched by this.
const NO_TOOLBAR_CSS = `* { min-width: 0; min-height: 0; margin: 0; padding: 0; border-width: 0; font-size: 1px;
  -gtk-icon-transform: scale(0.01); }\n`;

export class WebKitBrowser {
  // language: the environment's variables that give the language.
  // colours: { dark } asks for GTK's dark theme, which WebKit's
  // prefers-color-scheme follows.
  static async launch(language, viewport, { dark = false, forced = false } = {}) {
    if (!miniBrowserPath) throw new Error('WebKitGTK\'s MiniBrowser is missing (package libwebkit2gtk-4.1-0)');
    if (forced) throw new Error('WebKit has no forced colours');
    const profile = mkdtempSync(join(tmpdir(), 'pytagoras-webkit-'));
    mkdirSync(join(profile, 'config', 'gtk-3.0'), { recursive: true });
    writeFileSync(join(profile, 'config', 'gtk-3.0', 'gtk.css'), NO_TOOLBAR_CSS);
    if (dark) writeFileSync(join(profile, 'config', 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-application-prefer-dark-theme=1\n');
    const service = new remote.DriverService.Builder(webkitDriverPath)
      .setHostname('127.0.0.1')
      .setEnvironment({
        ...process.env, ...language,
        XDG_CONFIG_HOME: join(profile, 'config'), XDG_DATA_HOME: join(profile, 'data'),
        XDG_CACHE_HOME: join(profile, 'cache'),
        // WebKit's helper processes outlive the browser for a while; no
        // shader cache of theirs is to be written into the profile then.
        MESA_SHADER_CACHE_DISABLE: 'true',
        ...(dark && { GTK_THEME: 'Adwaita:dark' }),
      })
      .build();
    const url = await service.start();
    const driver = await new Builder().usingServer(url).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowserPath, args: ['--automation'] },
    }).build();
    return new WebKitBrowser(service, driver, viewport, await driver.getWindowHandle(), profile);
  }

  constructor(service, driver, viewport, firstWindow, profile) {
    this.profile = profile;
    this.service = service;
    this.driver = driver;
    this.viewport = viewport;
    this.freeWindows = [firstWindow];
    this.lastClick = { x: NaN, y: NaN, at: 0 };
    this.current = firstWindow;
  }

  // A page in a window of its own; closed pages' windows are used again, as
  // the session ends with its last window.
  async newPage() {
    let handle = this.freeWindows.pop();
    if (!handle) {
      await this.driver.switchTo().newWindow('window');
      handle = await this.driver.getWindowHandle();
      this.current = handle;
    }
    const page = new WebKitPage(this, handle);
    await page.setViewport(this.viewport);
    return page;
  }

  async use(handle) {
    if (this.current !== handle) {
      await this.driver.switchTo().window(handle);
      this.current = handle;
    }
  }

  async close() {
    try {
      await this.driver.quit();
    } finally {
      await this.service.kill();
      await rm(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    }
  }
}

class WebKitElement {
  constructor(page, element) {
    this.page = page;
    this.element = element;
  }

  evaluate(fn, ...args) { return this.page.evaluate(fn, this, ...args); }

  boundingBox() {
    return this.evaluate((element) => {
      const rect = element.getBoundingClientRect();
      return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
    });
  }

  async click() {
    await this.evaluate((element) => element.scrollIntoView({ block: 'nearest', inline: 'nearest' }));
    const box = await this.boundingBox();
    await this.page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }

  focus() { return this.evaluate((element) => element.focus()); }

  async type(text) {
    await this.focus();
    await this.page.keyboard.type(text);
  }
}

class WebKitPage {
  constructor(browser, handle) {
    this.browser = browser;
    this.driver = browser.driver;
    this.handle = handle;
    this.preloads = [];
    this.listeners = { pageerror: [] };
    this.keyboard = {
      type: (text) => this.#actions((actions) => actions.sendKeys(text)),
      press: (key) => this.#actions((actions) => actions.keyDown(webDriverKey(key)).keyUp(webDriverKey(key))),
      down: (key) => this.#actions((actions) => actions.keyDown(webDriverKey(key))),
      up: (key) => this.#actions((actions) => actions.keyUp(webDriverKey(key))),
    };
    const at = (x, y) => ({ x: Math.round(x), y: Math.round(y), origin: 'viewport' });
    this.mouse = {
      move: (x, y) => this.#actions((actions) => actions.move(at(x, y))),
      click: async (x, y) => {
        const last = this.browser.lastClick;
        if (Math.hypot(last.x - x, last.y - y) < 8) await sleep(last.at + DOUBLE_CLICK_MS - Date.now());
        await this.#actions((actions) => actions.move(at(x, y)).press().release());
        this.browser.lastClick = { x, y, at: Date.now() };
      },
    };
  }

  async #actions(build) {
    await this.browser.use(this.handle);
    await build(this.driver.actions()).perform();
  }

  on(event, listener) {
    if (!this.listeners[event]) throw new Error(`the WebKit page reports no ${event} events`);
    this.listeners[event].push(listener);
    return this;
  }

  async evaluateOnNewDocument(fn, ...args) {
    this.preloads.push(`(${source(fn)})(...${JSON.stringify(args)});`);
  }

  async goto(url) {
    await this.browser.use(this.handle);
    await this.driver.get(url);
    await this.evaluate(() => true);
  }

  async reload() {
    await this.browser.use(this.handle);
    await this.driver.navigate().refresh();
    await this.evaluate(() => true);
  }

  async title() {
    await this.browser.use(this.handle);
    return this.driver.getTitle();
  }

  // The function runs in the page, after the new document's preload scripts
  // if it is the first to reach it; errors the page threw since the last
  // command come back with its result.
  async evaluate(fn, ...args) {
    await this.browser.use(this.handle);
    const script = `
      const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      if (!window.__pytagorasDriver) {
        window.__pytagorasDriver = { errors: [] };
        addEventListener('error', (event) => window.__pytagorasDriver.errors.push(event.message));
        addEventListener('unhandledrejection', (event) =>
          window.__pytagorasDriver.errors.push(String(event.reason && event.reason.message || event.reason)));
        ${this.preloads.join('\n')}
      }
      const errors = () => window.__pytagorasDriver.errors.splice(0);
      Promise.resolve().then(() => (${source(fn)})(...args)).then(
        (value) => done({ value: value === undefined ? null : value, errors: errors() }),
        (error) => done({ thrown: String(error) + (error && error.stack ? '\\n' + error.stack : ''), errors: errors() }));`;
    const answer = await this.driver.executeAsyncScript(script,
      ...args.map((arg) => (arg instanceof WebKitElement ? arg.element : arg)));
    for (const message of answer.errors) {
      for (const listener of this.listeners.pageerror) listener(new Error(message.replace(/^Uncaught (\w*Error: )?/, '')));
    }
    if (answer.thrown !== undefined) throw new Error(`evaluation failed: ${answer.thrown}`);
    return answer.value;
  }

  // Polls, and goes on through a navigation that interrupts a poll.
  async waitForFunction(fn, { timeout = 30000, polling = 20 } = {}, ...args) {
    const deadline = Date.now() + timeout;
    for (;;) {
      let failure = '';
      try {
        const value = await this.evaluate(fn, ...args);
        if (value) return value;
      } catch (error) {
        failure = `; the last poll failed: ${error.message}`;
      }
      if (Date.now() > deadline) throw new Error(`waitForFunction timed out after ${timeout} ms${failure}: ${fn}`);
      await sleep(typeof polling === 'number' ? polling : 20);
    }
  }

  async $$(selector) {
    await this.browser.use(this.handle);
    const aria = ariaQuery(selector);
    if (!aria) return (await this.driver.findElements({ css: selector })).map((e) => new WebKitElement(this, e));
    // Shown elements only (open dialogs, nothing hidden), then the engine's
    // own role and accessible name of each.
    const candidates = await this.driver.executeScript(() => [...document.querySelectorAll('body *')].filter(
      (element) => element.getClientRects().length > 0 && !element.closest('[aria-hidden="true"], svg, [hidden]')));
    const found = [];
    for (const element of candidates) {
      if (aria.role) {
        const role = (await element.getAriaRole()).replace(/^img$/, 'image');
        if (role !== aria.role) continue;
      }
      if (aria.name !== undefined && (await element.getAccessibleName()) !== aria.name) continue;
      found.push(new WebKitElement(this, element));
    }
    return found;
  }

  async $(selector) { return (await this.$$(selector))[0] || null; }

  // visible, as puppeteer's: the first element found laid out in a box of
  // its own size and not hidden.
  async waitForSelector(selector, { timeout = 30000, visible = false } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const element = await this.$(selector);
      if (element && (!visible || await element.evaluate((candidate) => {
        const box = candidate.getBoundingClientRect();
        return box.width > 0 && box.height > 0 && !['hidden', 'collapse'].includes(getComputedStyle(candidate).visibility);
      }))) return element;
      if (Date.now() > deadline) {
        throw new Error(`waitForSelector timed out after ${timeout} ms: ${selector}${visible ? ' shown' : ''}`);
      }
      await sleep(50);
    }
  }

  async $eval(selector, fn, ...args) {
    const element = await this.$(selector);
    if (!element) throw new Error(`no element matches ${selector}`);
    return element.evaluate(fn, ...args);
  }

  // The elements go as arguments of their own: WebKit reads element
  // references only there, not inside an array.
  async $$eval(selector, fn, ...args) {
    const elements = await this.$$(selector);
    return this.evaluate(new FunctionText(`(count, ...rest) => (${source(fn)})(rest.slice(0, count), ...rest.slice(count))`),
      elements.length, ...elements, ...args);
  }

  async click(selector) { await (await this.waitForSelector(selector, { visible: true })).click(); }
  async focus(selector) { await (await this.waitForSelector(selector, { visible: true })).focus(); }
  async type(selector, text) { await (await this.waitForSelector(selector, { visible: true })).type(text); }

  // The window's outer size made to give the asked inner size. The page
  // learns its new size some time after the window changed: each change
  // asked for is awaited before the next is reckoned.
  async setViewport({ width, height }) {
    await this.browser.use(this.handle);
    const window = this.driver.manage().window();
    const innerSize = () => this.driver.executeScript(() => [innerWidth, innerHeight]);
    const deadline = Date.now() + VIEWPORT_LIMIT_MS;
    let inner = await innerSize();
    while (inner[0] !== width || inner[1] !== height) {
      if (Date.now() > deadline) {
        throw new Error(`the WebKit window's inner size stays ${inner.join('x')}, not ${width}x${height}, `
          + `after ${VIEWPORT_LIMIT_MS / 1000} s`);
      }
      const rect = await window.getRect();
      await window.setRect({ width: rect.width + width - inner[0], height: rect.height + height - inner[1] });
      const before = inner;
      do {
        await sleep(20);
        inner = await innerSize();
      } while (inner[0] === before[0] && inner[1] === before[1] && Date.now() <= deadline);
    }
  }

  async screenshot({ path, clip, encoding } = {}) {
    await this.browser.use(this.handle);
    let png = Buffer.from(await this.driver.takeScreenshot(), 'base64');
    if (clip) {
      const image = PNG.sync.read(png);
      const ratio = await this.driver.executeScript(() => devicePixelRatio);
      const [x, y, width, height] = [clip.x, clip.y, clip.width, clip.height].map((v) => Math.round(v * ratio));
      const part = new PNG({ width, height });
      PNG.bitblt(image, part, x, y, width, height, 0, 0);
      png = PNG.sync.write(part);
    }
    if (path) writeFileSync(path, png);
    return encoding === 'base64' ? png.toString('base64') : png;
  }

  async close() {
    await this.browser.use(this.handle);
    await this.driver.get('about:blank');
    this.browser.freeWindows.push(this.handle);
  }
}
