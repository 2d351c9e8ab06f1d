// SPDX-License-Identifier: MIT
// What the page tests wait for before they check: the state they check, each
// with a generous time limit (a loaded machine is slow, never wrong) and a
// message that says what did not come. A page here is browser.mjs's.

// The limit of every wait.
export const LIMIT = 60_000;

// Polls fn in the page until it gives a true value (fn may be async).
export async function waitUntil(page, what, fn, ...args) {
  try {
    return await page.waitForFunction(fn, { timeout: LIMIT, polling: 50 }, ...args);
  } catch (error) {
    throw new Error(`waited for ${what}, ${LIMIT / 1000} s: ${error.message}`, { cause: error });
  }
}

// Two frames begun after the state holds: the first of them has drawn it.
export async function painted(page) {
  await waitUntil(page, 'two frames drawn',
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true)))));
}

// The layout settled: every element's box the same after two frames running,
// each read once the frame's callbacks have run (the page arranges its
// controls anew in the frame after their text changed size). Then drawn.
export async function settled(page) {
  await waitUntil(page, 'the layout to hold still for a frame', async () => {
    const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
    const layout = () => JSON.stringify([document.documentElement.scrollWidth,
      ...[...document.querySelectorAll('body, body *')].map((element) => {
        const box = element.getBoundingClientRect();
        return [box.x, box.y, box.width, box.height];
      })]);
    await frame();
    const before = layout();
    await frame();
    return layout() === before;
  });
  await painted(page);
}

// The page as its user first meets it: loaded with its picture decoded, the
// module ready, the fonts loaded, the controls arranged and drawn.
export async function pageReady(page) {
  await waitUntil(page, 'the page loaded, its picture decoded, its module ready and its fonts loaded', async () => {
    if (document.readyState !== 'complete' || typeof moduleReady === 'undefined') return false;
    await moduleReady;
    await Promise.all([...document.images].map((image) => image.decode()));
    await document.fonts.ready;
    return document.fonts.status === 'loaded';
  });
  await settled(page);
}

// The element the selector finds first, shown: laid out in a box of its own
// size, not hidden.
export async function shown(page, selector) {
  try {
    return await page.waitForSelector(selector, { visible: true, timeout: LIMIT });
  } catch (error) {
    throw new Error(`waited for ${selector} shown, ${LIMIT / 1000} s: ${error.message}`, { cause: error });
  }
}

// A notice (#UpdateNotice, #ModuleNotice) shown with its text and buttons,
// and drawn.
export async function noticeShown(page, id) {
  await waitUntil(page, `the notice #${id} shown with its text and buttons`, (noticeId) => {
    const notice = document.getElementById(noticeId);
    if (!notice) return false;
    const box = notice.getBoundingClientRect();
    return box.width > 0 && box.height > 0 && getComputedStyle(notice).visibility === 'visible'
      && notice.textContent.trim() !== '' && notice.querySelector('button') !== null;
  }, id);
  await painted(page);
}

// The error box open, laid out, its message written and the focus in it;
// then drawn.
export async function errorBoxShown(page) {
  await waitUntil(page, 'the error box open with its message and the focus in it', () => {
    const box = document.querySelector('dialog');
    if (!box?.open) return false;
    const rect = box.getBoundingClientRect();
    const message = document.getElementById(box.getAttribute('aria-describedby'));
    return rect.width > 0 && rect.height > 0 && message.textContent !== '' && box.contains(document.activeElement);
  });
  await painted(page);
}

// The error box closed again, and drawn so.
export async function errorBoxClosed(page) {
  await waitUntil(page, 'the error box closed', () => !document.querySelector('dialog').open);
  await painted(page);
}

// Does act, which presses one of the window's buttons, and waits until the
// press has run and what it changed is drawn. `on` is the event the press
// follows: 'click' (a click, or Space on a focused button) or 'keyup' (Enter
// on a focused button). The page runs a press in a reaction to its module's
// promise, queued by its own handler of that event; the watch's reaction,
// queued by a handler on the document that the event reaches later, runs
// after it (also when the module could not start).
export async function press(page, act, on = 'click') {
  await page.evaluate((type) => {
    const watch = { ran: false };
    window.pressWatch = watch;
    document.addEventListener(type, () => {
      const ran = () => { watch.ran = true; };
      moduleReady.then(ran, ran);
    }, { once: true });
  }, on);
  await act();
  await waitUntil(page, `the press after a ${on} to have run`, () => window.pressWatch.ran);
  await painted(page);
}
