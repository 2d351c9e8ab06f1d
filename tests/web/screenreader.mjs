// SPDX-License-Identifier: MIT
// A blind user solves on the page: Firefox ESR and Chromium, each in a window
// of its own on the X server, driven with keys only (xdotool) while the Orca
// screen reader listens, and every check made on what Orca says. Run by
// scripts/test-screen-reader-web.sh (an X server, then
// tests/support/with-screen-reader.sh, which names Orca's debug file in
// PYTAGORAS_SPEECH_LOG):
//   PYTAGORAS_WEB_PAGE_DIR=build/web-page/web node --test tests/web/screenreader.mjs
// PYTAGORAS_SCREEN_READER_BROWSERS picks the browsers (default: firefox chromium).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, openSync, readSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve } from './browser.mjs';

const pageDir = resolve(process.env.PYTAGORAS_WEB_PAGE_DIR || 'build/web-page/web');
const speechLog = process.env.PYTAGORAS_SPEECH_LOG;
const browsers = (process.env.PYTAGORAS_SCREEN_READER_BROWSERS || 'firefox chromium').split(/\s+/).filter(Boolean);

const CAPTION = 'Pytagorova Veta Dorvan';
const INSTRUCTION = 'Do poľa, ktoré chcete vypočítať zadajte nulu a do ostatných polí vaše čisla.';
const RESULT = 'Prepona je dlhá: 5,00';
const MESSAGE = '"" is an invalid float.';
const MESSAGE_END = 'Press Cancel to kill the program.';
const BUTTON = 'OK tlačidlo';
// Orca's echo of the Tab key, in Slovak.
const TAB_ECHO = 'tabulátor';

// The limit of every wait: a browser started on a loaded machine under a
// screen reader takes its time.
const LIMIT = 120_000;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// What Orca said, read from its debug file as it grows. Each record begins
// with a time stamp; a record "SPEECH OUTPUT: '...'" is one utterance, over
// several lines when the text has line breaks.
class Speech {
  constructor(path) {
    this.file = openSync(path, 'r');
    this.pending = '';
    this.all = [];
    this.from = 0;
  }

  read() {
    const buffer = Buffer.alloc(1 << 16);
    let bytes;
    const chunks = [];
    while ((bytes = readSync(this.file, buffer, 0, buffer.length, null)) > 0) chunks.push(Buffer.from(buffer.subarray(0, bytes)));
    this.pending += Buffer.concat(chunks).toString('utf8');
    // A record is complete once the next one has begun.
    const starts = [...this.pending.matchAll(/^\d\d:\d\d:\d\d\.\d+ - /gm)].map((match) => match.index);
    for (let i = 0; i + 1 < starts.length; i += 1) this.take(this.pending.slice(starts[i], starts[i + 1]));
    if (starts.length > 0) this.pending = this.pending.slice(starts[starts.length - 1]);
  }

  take(record) {
    const marker = "SPEECH OUTPUT: '";
    const begin = record.indexOf(marker);
    if (begin < 0 || begin > 20) return;
    // After the text's closing quote Orca writes the voice: "'{...}",
    // "' {...}" or "' voice=name{...}".
    const text = record.slice(begin + marker.length);
    const ends = [...text.matchAll(/'( voice=\w+)? ?\{/g)];
    if (ends.length > 0) this.all.push(text.slice(0, ends[ends.length - 1].index));
  }

  // Utterances from now on count as heard; earlier ones no more.
  mark() {
    this.read();
    this.from = this.all.length;
  }

  heard() {
    this.read();
    return this.all.slice(this.from);
  }

  count(text) {
    return this.heard().filter((utterance) => utterance.includes(text)).length;
  }

  // Waits until an utterance since the mark contains text.
  waitFor(text, what = `"${text}"`) {
    return this.waitUntil(() => this.count(text) > 0, what);
  }

  // Waits until heard() is true of what was said since the mark.
  async waitUntil(heard, what) {
    const deadline = Date.now() + LIMIT;
    while (!heard()) {
      if (Date.now() > deadline) {
        throw new Error(`waited ${LIMIT / 1000} s for Orca to say ${what}; it said only: ${this.transcript()}`);
      }
      await sleep(100);
    }
  }

  transcript() {
    return this.heard().join(' | ');
  }
}

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();

// The browser's window showing the page, once mapped.
async function pageWindow() {
  const deadline = Date.now() + LIMIT;
  for (;;) {
    try {
      const found = xdotool('search', '--onlyvisible', '--name', CAPTION).split('\n').filter(Boolean);
      if (found.length > 0) return found[0];
    } catch {
      // None yet (xdotool's search fails when it finds none).
    }
    if (Date.now() > deadline) throw new Error(`waited ${LIMIT / 1000} s for a window named "${CAPTION}"`);
    await sleep(100);
  }
}

// Presses keys (xdotool's names) in the window once it holds the keyboard
// focus; the X server hands them over in order.
async function pressKeys(window, ...keys) {
  const deadline = Date.now() + LIMIT;
  while (xdotool('getwindowfocus') !== window) {
    if (Date.now() > deadline) throw new Error('waited for the browser window to take the keyboard focus');
    xdotool('windowactivate', window);
    await sleep(100);
  }
  for (const key of keys) xdotool('key', '--clearmodifiers', key);
}

// Each browser with a profile of its own, its accessibility on for the
// accessibility bus, in Slovak.
function launch(engine, url) {
  const profile = mkdtempSync(join(tmpdir(), `pytagoras-orca-${engine}-`));
  const env = { ...process.env, LANG: 'sk_SK.UTF-8', LANGUAGE: 'sk', GNOME_ACCESSIBILITY: '1' };
  let command;
  let args;
  if (engine === 'firefox') {
    // No first-run pages, notices or default-browser questions.
    writeFileSync(join(profile, 'user.js'), [
      ['browser.shell.checkDefaultBrowser', false],
      ['browser.startup.homepage_override.mstone', 'ignore'],
      ['browser.aboutwelcome.enabled', false],
      ['datareporting.policy.dataSubmissionPolicyBypassNotification', true],
      ['toolkit.telemetry.reportingpolicy.firstRun', false],
      ['browser.tabs.warnOnClose', false],
      ['intl.accept_languages', 'sk'],
      ['intl.locale.requested', 'sk'],
    ].map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(''));
    command = process.env.PYTAGORAS_FIREFOX || '/usr/bin/firefox-esr';
    args = ['--no-remote', '--profile', profile, '--new-window', url];
  } else {
    command = process.env.PYTAGORAS_CHROMIUM || '/usr/bin/chromium';
    env.ACCESSIBILITY_ENABLED = '1';
    args = [`--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check', '--no-sandbox',
      '--disable-gpu', '--ozone-platform=x11', '--force-renderer-accessibility', '--password-store=basic',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=sk',
      '--accept-lang=sk', url];
  }
  const child = spawn(command, args, { env, stdio: 'ignore', detached: true });
  return {
    async close() {
      try {
        process.kill(-child.pid, 'SIGTERM');
      } catch {
        // Gone already.
      }
      await sleep(0);
      await new Promise((done) => {
        if (child.exitCode !== null || child.signalCode !== null) done();
        else child.once('exit', done);
      });
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

let server;
let speech;

// The page as it opens: the first field, the instruction as the field's
// description, once.
function assertHeardOpening() {
  const heard = speech.heard();
  const at = (text) => heard.findIndex((utterance) => utterance.includes(text));
  assert.ok(at('1. Odvesna') >= 0 && at('1. Odvesna') <= at(INSTRUCTION),
    `the first field, then the instruction: ${speech.transcript()}`);
  assert.equal(speech.count(INSTRUCTION), 1, `the instruction once: ${speech.transcript()}`);
}

before(async () => {
  assert.ok(speechLog, 'runs under tests/support/with-screen-reader.sh (PYTAGORAS_SPEECH_LOG)');
  speech = new Speech(speechLog);
  server = await serve(pageDir);
});

after(() => server?.stop());

for (const engine of browsers) {
  describe(`Orca in ${engine}`, () => {
    let browser;
    let window;

    before(async () => {
      speech.mark();
      browser = launch(engine, server.url);
      window = await pageWindow();
    });

    after(() => browser?.close());

    it('opens speaking its name, the first field and the instruction', async () => {
      await speech.waitFor(INSTRUCTION, 'the instruction');
      console.log(`heard: ${speech.transcript()}`);
      assert.ok(speech.count(CAPTION) > 0, `the page's name: ${speech.transcript()}`);
      assertHeardOpening();
    });

    // Each press is heard, and only once: the count of results since the
    // first press is checked once Orca has answered a later key.
    it('speaks the result of a press, and again on each press with the same values', async () => {
      await pressKeys(window, '3', 'Tab', '4', 'Tab', '0', 'Tab');
      await speech.waitFor('Prepočítať', 'the compute button');
      speech.mark();
      for (const [index, press] of ['first', 'second', 'third'].entries()) {
        await pressKeys(window, 'Return');
        await speech.waitUntil(() => speech.count(RESULT) > index, `the result after the ${press} press`);
      }
      await pressKeys(window, 'Tab');
      await speech.waitFor('Znovu', 'the clear button');
      console.log(`heard: ${speech.transcript()}`);
      assert.equal(speech.count(RESULT), 3, `the result once for each press: ${speech.transcript()}`);
    });

    // Znovu empties the fields, and the empty first field is no number.
    // (Nothing is typed: after a press Orca is in its browse mode, where
    // letters are its commands.)
    it('speaks the error box once: its title and message, then the focused button', async () => {
      speech.mark();
      await pressKeys(window, 'Return', 'shift+Tab');
      await speech.waitFor('Prepočítať', 'the compute button');
      speech.mark();
      await pressKeys(window, 'Return');
      await speech.waitFor(BUTTON, 'the focused OK button');
      // Whatever the box makes Orca say is said before it answers the next
      // key: Tab, echoed, then the Cancel button it moves to.
      await pressKeys(window, 'Tab');
      await speech.waitFor(TAB_ECHO, 'the Tab key echoed');
      const heard = speech.heard();
      const box = heard.slice(0, heard.findLastIndex((utterance) => utterance.includes(TAB_ECHO)));
      console.log(`heard: ${speech.transcript()}`);
      const count = (text) => box.filter((utterance) => utterance.includes(text)).length;
      const at = (text) => box.findIndex((utterance) => utterance.includes(text));
      assert.equal(count('pytagoras'), 1, 'the title once');
      assert.equal(count(MESSAGE), 1, 'the message once');
      assert.equal(count(MESSAGE_END), 1, 'the message to its end once');
      assert.equal(count(BUTTON), 1, 'the OK button once');
      assert.ok(at('pytagoras') <= at(MESSAGE) && at(MESSAGE) <= at(MESSAGE_END) && at(MESSAGE_END) < at(BUTTON),
        'the title, the message, then the button');
      await speech.waitFor('Cancel', 'the Cancel button after Tab');
    });

    it('after Escape speaks the first field and the instruction again', async () => {
      speech.mark();
      await pressKeys(window, 'Escape');
      await speech.waitFor(INSTRUCTION, 'the instruction of the page loaded again');
      console.log(`heard: ${speech.transcript()}`);
      assertHeardOpening();
    });
  });
}
