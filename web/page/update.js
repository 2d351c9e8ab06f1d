// SPDX-License-Identifier: MIT
// Offline once loaded, and new releases: the service worker (sw.js) keeps
// this release's files. A new release's worker takes over as soon as it
// holds all its files; if that happens while the page is open, a small
// notice offers to load the new release. The page never reloads unasked, so
// nothing typed is lost.
'use strict';

// A small notice at the bottom of the screen: its text and its buttons, each
// a caption and what a click does; every button also closes the notice.
function showNotice(id, text, buttons) {
  if (document.getElementById(id)) return;
  const notice = document.createElement('div');
  notice.id = id;
  notice.className = 'notice';
  notice.setAttribute('role', 'status');
  const line = document.createElement('span');
  line.textContent = text;
  notice.append(line, ...buttons.map(([caption, action]) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = caption;
    button.addEventListener('click', () => {
      notice.remove();
      action();
    });
    return button;
  }));
  document.body.append(notice);
}

function showUpdateNotice() {
  showNotice('UpdateNotice', 'Je k dispozícii nová verzia kalkulačky.',
    [['Načítať novú verziu', () => location.reload()], ['Neskôr', () => {}]]);
}

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  // A worker that takes over a page another one served brings a new
  // release; the first worker only takes over the page it was installed from.
  const servedByWorker = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (servedByWorker) showUpdateNotice();
  });
  // Once the page is loaded and idle: the worker's start and its fetching
  // of every file would come before a first visit's first result.
  const whenIdle = (work) => (window.requestIdleCallback ? requestIdleCallback(work, { timeout: 2000 })
    : setTimeout(work, 200));
  addEventListener('load', () => whenIdle(() => navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
    .catch((error) => console.warn('no offline copy:', error))));
}
