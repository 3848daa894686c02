// The page as a web app: the site as a static host serves it, a second visit
// without a network or with a silent one, the manifest, a new build over an
// old one, the first screen's box, accessibility at each step, a phone's
// keyboard, and a plan shared or copied.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { connect, createServer as createNetServer } from 'node:net';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import {
  linkTo, openPage, runLinux, runLinuxInTmux, screenText, serveSite, shareSiteAndBrowser, site, typeKeys, waitForExit,
} from './support.mjs';

const shared = shareSiteAndBrowser();
const root = resolve(fileURLToPath(import.meta.url), '../../..');
const axeSource = createRequire(join(root, '.cache/web/node_modules/')).resolve('axe-core/axe.min.js');

test('every file of the site has its .br and .gz, and the server hands them to browsers that take them', async () => {
  const files = readdirSync(site).filter((name) => !/\.(br|gz)$/.test(name));
  for (const name of files) {
    const bytes = readFileSync(join(site, name));
    assert.deepEqual(brotliDecompressSync(readFileSync(join(site, `${name}.br`))), bytes, `${name}.br`);
    assert.deepEqual(gunzipSync(readFileSync(join(site, `${name}.gz`))), bytes, `${name}.gz`);
  }
  const cases = [
    { accept: 'gzip, deflate, br', encoding: 'br', suffix: '.br' },
    { accept: 'gzip', encoding: 'gzip', suffix: '.gz' },
    { accept: 'identity', encoding: null, suffix: '' },
  ];
  for (const { accept, encoding, suffix } of cases) {
    for (const [name, type] of [['flightplan-screen.wasm', 'application/wasm'], ['page.js', 'text/javascript; charset=utf-8']]) {
      // Node's own fetch would undo the encoding: ask by hand.
      const response = await new Promise((done, fail) => {
        get(`${shared.site.url}${name}`, { headers: { 'accept-encoding': accept } }, done).on('error', fail);
      });
      const chunks = [];
      for await (const chunk of response) chunks.push(chunk);
      assert.equal(response.headers['content-encoding'], encoding ?? undefined, `${name} for ${accept}`);
      assert.equal(response.headers['content-type'], type, name);
      assert.equal(response.headers.vary, 'Accept-Encoding', name);
      assert.deepEqual(Buffer.concat(chunks), readFileSync(join(site, name + suffix)), `${name} for ${accept}`);
    }
  }
});

// The width and height a PNG's header gives.
function pngSize(bytes) {
  assert.deepEqual(bytes.subarray(0, 8), Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), 'a PNG');
  assert.equal(bytes.subarray(12, 16).toString('latin1'), 'IHDR');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the manifest parses and names icons that exist at their sizes', async () => {
  const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen' }));
  const href = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
  const response = await fetch(href);
  assert.equal(response.headers.get('content-type'), 'application/manifest+json');
  const manifest = await response.json();
  assert.equal(manifest.name, 'Flight plans');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.theme_color, await page.evaluate(() => document.querySelector('meta[name="theme-color"]').content));
  assert.equal(new URL(manifest.start_url, href).href, shared.site.url);
  const sizes = [];
  for (const icon of manifest.icons) {
    const bytes = Buffer.from(await (await fetch(new URL(icon.src, href))).arrayBuffer());
    assert.equal(icon.type, 'image/png');
    assert.equal(pngSize(bytes), icon.sizes, icon.src);
    sizes.push(icon.sizes);
  }
  // What a phone's home screen needs.
  assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), sizes.join(' '));
  await context.close();
});

async function workerReady(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

async function reach(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.flightplanPage !== undefined);
}

test('after a first visit, links run their plans exactly with the network off', async () => {
  const own = await serveSite();
  const context = await shared.browser.newContext({ viewport: { width: 1000, height: 700 }, acceptDownloads: true });
  try {
    const page = await context.newPage();
    await reach(page, linkTo(own.url, { program: 'screen', code: '1234', count: '12' }));
    assert.equal(await waitForExit(page), 0);
    await workerReady(page);
    own.close();
    await context.setOffline(true);

    await reach(page, linkTo(own.url, { program: 'screen', code: '19', count: '6' }));
    assert.equal(await waitForExit(page), 0);
    assert.equal(await screenText(page), runLinux('flightplan-screen', '19\n6\n').stdout);

    // The other program was never opened online.
    const downloaded = page.waitForEvent('download', { timeout: 30000 });
    await reach(page, linkTo(own.url, { program: 'file', file: 'plan.txt', code: '1234', count: '5' }));
    const download = await downloaded;
    assert.equal(await waitForExit(page), 0);
    assert.deepEqual(readFileSync(await download.path()), runLinux('flightplan-file', 'plan.txt\n1234\n5\n').files['plan.txt']);
  } finally {
    await context.close();
    own.close();
  }
});

test('a new build\'s worker replaces the old one\'s cache and page', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'flightplan-site-'));
  cpSync(site, folder, { recursive: true });
  for (const name of readdirSync(folder)) if (/\.(br|gz)$/.test(name)) rmSync(join(folder, name));
  const own = await serveSite(folder);
  const context = await shared.browser.newContext();
  try {
    const page = await context.newPage();
    await reach(page, linkTo(own.url, { program: 'screen' }));
    await workerReady(page);
    const before = await page.evaluate(() => caches.keys());
    assert.equal(before.length, 1);

    // The next build: another page, and the worker stamped with its hash.
    const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
    const build = worker.match(/const build = "([0-9a-f]{16})";/)[1];
    writeFileSync(join(folder, 'sw.js'), worker.replace(build, 'feedfacefeedface'));
    const index = readFileSync(join(folder, 'index.html'), 'utf8');
    writeFileSync(join(folder, 'index.html'), index.replace('<h1>Flight plans</h1>', '<h1>Flight plans, next build</h1>'));

    await reach(page, linkTo(own.url, { program: 'screen' }));
    assert.equal(await page.textContent('h1'), 'Flight plans, next build');
    const kept = await page.evaluate(async () => {
      const deadline = performance.now() + 15000;
      while ((await caches.keys()).join() !== 'flightplan-feedfacefeedface' && performance.now() < deadline) {
        await new Promise((done) => setTimeout(done, 100));
      }
      return caches.keys();
    });
    assert.deepEqual(kept, ['flightplan-feedfacefeedface'], 'the old build\'s cache is gone');
    own.close();
    await context.setOffline(true);
    await reach(page, linkTo(own.url, { program: 'screen' }));
    assert.equal(await page.textContent('h1'), 'Flight plans, next build');
  } finally {
    await context.close();
    own.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

// The box's place and size, and the controls' below it, from the moment the
// page is laid out; the layout shifts the browser counts.
function watchLayout() {
  window.layoutShift = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.layoutShift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
  const place = () => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const controls = document.getElementById('controls').getBoundingClientRect();
    return { box: [box.x, box.y, box.width, box.height], controls: [controls.x, controls.y] };
  };
  window.placeOf = place;
  document.addEventListener('DOMContentLoaded', () => {
    window.firstPlace = place();
    window.terminalThen = document.querySelector('#screen .xterm') !== null;
  });
}

test('the first screen\'s box holds its place and size when the terminal appears', async () => {
  const cases = [
    { width: 1000, height: 700, scale: 1 },
    { width: 412, height: 823, scale: 1.75 },
    { width: 800, height: 600, scale: 2 },
  ];
  for (const { width, height, scale } of cases) {
    const context = await shared.browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale });
    const page = await context.newPage();
    await page.addInitScript(watchLayout);
    await reach(page, linkTo(shared.site.url, { program: 'screen' }));
    // The dialogue's first screen is drawn.
    await page.waitForFunction(() => window.flightplanPage.terminal.buffer.active.getLine(0).translateToString().includes('WELCOME'));
    await page.waitForTimeout(200);
    const { first, last, terminalThen, shift, terminal, box } = await page.evaluate(() => {
      const inner = document.querySelector('#screen .xterm-screen').getBoundingClientRect();
      const outer = document.getElementById('screen').getBoundingClientRect();
      return {
        first: window.firstPlace, last: window.placeOf(), terminalThen: window.terminalThen, shift: window.layoutShift,
        terminal: [inner.right, inner.bottom], box: [outer.right, outer.bottom],
      };
    });
    const label = `${width} x ${height} at ${scale}`;
    assert.equal(terminalThen, false, `${label}: the terminal came after the first layout`);
    assert.deepEqual(last, first, label);
    assert.equal(shift, 0, label);
    assert.ok(terminal[0] <= box[0] && terminal[1] <= box[1], `${label}: terminal ${terminal} inside the box ${box}`);
    await context.close();
  }
});

async function axeViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axeSource });
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations);
  return violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

// The texts the accessibility tree holds, as a screen reader gets them, once
// the terminal's rows there (refreshed at most once a second) hold `text`.
async function accessibleTexts(page, text) {
  await page.waitForFunction((wanted) => document.querySelector('.xterm-accessibility-tree').textContent.includes(wanted),
    text, { timeout: 5000 });
  const session = await page.context().newCDPSession(page);
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  return nodes.filter((node) => !node.ignored).map((node) => node.name?.value ?? '').join('\n');
}

test('axe-core finds no violation at each step, and the screen reader gets the prompts, the typing and the plan', async () => {
  const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen' }));
  await page.waitForFunction(() => window.flightplanPage.terminal.buffer.active.getLine(0).translateToString().includes('WELCOME'));
  await typeKeys(page, '1234');
  await page.waitForTimeout(300);
  assert.deepEqual(await axeViolations(page), [], 'dialogue');
  const typing = await accessibleTexts(page, '1234');
  assert.match(typing, /-32768 to 32767\)\n\? 1234\n/, 'the prompt and what is typed');

  await typeKeys(page, '\r12\r');
  assert.equal(await waitForExit(page), 0);
  await page.waitForTimeout(300);
  assert.deepEqual(await axeViolations(page), [], 'plan');
  const lines = runLinux('flightplan-screen', '1234\n12\n').stdout.split('\n').filter((row) => row.trim() !== '');
  const plan = await accessibleTexts(page, lines.at(-2).trim());
  for (const line of lines) {
    assert.ok(plan.includes(line.trim()), `the accessibility tree has ${JSON.stringify(line)}`);
  }
  await context.close();

  const failed = await openPage(shared.browser, linkTo(shared.site.url, { program: 'file', file: 'KYBD:', code: '1', count: '1' }));
  assert.equal(await waitForExit(failed.page), 54);
  await failed.page.waitForTimeout(300);
  assert.deepEqual(await axeViolations(failed.page), [], 'error report');
  assert.match(await accessibleTexts(failed.page, 'Error 54'), /Error 54 at pgm-ctr: \d+/);
  await failed.page.click('#again');
  await failed.page.waitForFunction(() => window.flightplanPage.ended === null);
  await failed.page.waitForTimeout(300);
  assert.deepEqual(await axeViolations(failed.page), [], 'run again');
  await failed.context.close();
});

test('the keyboard alone moves from the terminal through the controls, each focus visible', async () => {
  const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen', code: '1234', count: '3' }));
  assert.equal(await waitForExit(page), 0);
  await page.locator('.xterm-helper-textarea').focus();
  const order = [];
  for (let i = 0; i < 5; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => {
      const focused = document.activeElement;
      return `${focused.id} ${getComputedStyle(focused).outlineStyle}`;
    }));
  }
  // No share sheet in this browser: no Share button.
  assert.deepEqual(order, ['enter solid', 'again solid', 'link solid', 'copy solid', 'copy-plan solid']);
  // Tab went to the page, not to the program: the typed queue is empty.
  assert.deepEqual(await page.evaluate(() => window.flightplanPage.queue), []);
  await context.close();
});

// A share sheet and a clipboard that keep what they are handed; the
// platform of a Windows browser when `windows` is set.
function stubHandOver(windows) {
  window.handedOver = [];
  Object.defineProperty(navigator, 'share', {
    configurable: true,
    value: (data) => {
      window.handedOver.push({ share: data });
      return Promise.resolve();
    },
  });
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: {
      writeText: (text) => {
        window.handedOver.push({ clipboard: text });
        return Promise.resolve();
      },
    },
  });
  if (windows) {
    Object.defineProperty(navigator, 'platform', { configurable: true, value: 'Win32' });
    Object.defineProperty(navigator, 'userAgentData', { configurable: true, value: { platform: 'Windows' } });
  }
}

test('Share, Copy link and Copy plan hand over the link and the plan\'s text; the title names the plan', async () => {
  // The plan as CONS: gives it through a pipe, its code page 437 read by iconv.
  const cons = runLinux('flightplan-file', 'CONS:\n1234\n12\n');
  assert.equal(cons.status, 0);
  const plan = spawnSync('iconv', ['-f', 'CP437', '-t', 'UTF-8'], { input: cons.output, encoding: 'utf8' }).stdout;
  assert.ok(plan.includes('°') && plan.includes('\r\n'), plan);
  const cases = [
    { windows: false, lineEnds: plan.replaceAll('\r\n', '\n') },
    { windows: true, lineEnds: plan },
  ];
  for (const { windows, lineEnds } of cases) {
    const context = await shared.browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(stubHandOver, windows);
    const link = linkTo(shared.site.url, { program: 'screen', code: '1234', count: '12' });
    await reach(page, link);
    assert.equal(await waitForExit(page), 0);
    assert.match(await page.title(), /code 1234, 12 waypoints/);
    assert.match(await page.getAttribute('meta[name="description"]', 'content'), /code 1234 with 12 waypoints/);
    await page.click('#share-link');
    await page.click('#copy');
    await page.click('#copy-plan');
    await page.waitForFunction(() => window.handedOver.length === 3);
    const handed = await page.evaluate(() => window.handedOver);
    assert.deepEqual(handed[0], { share: { title: await page.title(), url: link } });
    assert.deepEqual(handed[1], { clipboard: link });
    assert.equal(handed[2].clipboard, lineEnds, windows ? 'Windows: CR LF' : 'elsewhere: LF');
    // The next run is no plan yet: the page's own title again.
    await page.click('#again');
    assert.equal(await page.title(), 'Flight plans');
    await context.close();
  }
});

// What a phone's keyboard sends where Chromium's protocol has no event of its
// own, all in one turn of the page: for each edit a key of code 229 (the
// keyboard does not tell which) and the input events of the edit, which the
// browser applies to the text area unless the page cancels them; a
// composition's text with the composition's events around it.
function phoneEdits(edits) {
  const area = document.querySelector('.xterm-helper-textarea');
  const key = (type) => area.dispatchEvent(new KeyboardEvent(type, { key: 'Unidentified', keyCode: 229, bubbles: true, cancelable: true }));
  const edit = (inputType, data, isComposing) => {
    if (!area.dispatchEvent(new InputEvent('beforeinput', { inputType, data, isComposing, bubbles: true, cancelable: !isComposing }))) return;
    const at = area.selectionStart;
    if (inputType === 'deleteContentBackward') area.setRangeText('', Math.max(0, at - 1), at, 'end');
    else area.setRangeText(inputType === 'insertLineBreak' ? '\n' : data, at, area.selectionEnd, 'end');
    area.dispatchEvent(new InputEvent('input', { inputType, data, isComposing, bubbles: true }));
  };
  for (const [inputType, data = null] of edits) {
    key('keydown');
    if (inputType === 'composition') {
      area.dispatchEvent(new CompositionEvent('compositionstart', { data: '', bubbles: true }));
      area.dispatchEvent(new CompositionEvent('compositionupdate', { data, bubbles: true }));
      edit('insertCompositionText', data, true);
      area.dispatchEvent(new CompositionEvent('compositionend', { data, bubbles: true }));
    } else {
      edit(inputType, data, false);
    }
    key('keyup');
  }
}

test('a phone\'s keyboard, its suggestions and voice typing reach the line as typed keys, and Enter ends it', async () => {
  const context = await shared.browser.newContext({ viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await reach(page, linkTo(shared.site.url, { program: 'screen' }));
  await page.waitForFunction(() => window.flightplanPage.questionAsked() === 'code');
  await page.tap('#screen');
  const session = await context.newCDPSession(page);
  const keyOf229 = (type) => session.send('Input.dispatchKeyEvent', { type, windowsVirtualKeyCode: 229, key: 'Unidentified' });
  const rowShows = (text) => page.waitForFunction((wanted) => {
    const buffer = window.flightplanPage.terminal.buffer.active;
    return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).trimEnd() === wanted;
  }, text);
  // Keys tapped: a 229 and the text they insert.
  await keyOf229('rawKeyDown');
  await session.send('Input.insertText', { text: '12' });
  await keyOf229('keyUp');
  await rowShows('? 12');
  // A suggestion or a paste from the keyboard's clipboard: text alone.
  await session.send('Input.insertText', { text: '3' });
  await rowShows('? 123');
  // Voice typing: a composition, then its text.
  await session.send('Input.imeSetComposition', { text: '4', selectionStart: 1, selectionEnd: 1 });
  await session.send('Input.insertText', { text: '4' });
  await rowShows('? 1234');
  // The screen reader keeps what it reads: the rows and the typing.
  assert.equal(await page.evaluate(() => window.flightplanPage.terminal.options.screenReaderMode), true);
  assert.match(await accessibleTexts(page, '? 1234'), /-32768 to 32767\)\n\? 1234\n/);
  // Enter as the keyboard's text, a line feed.
  await keyOf229('rawKeyDown');
  await session.send('Input.insertText', { text: '\n' });
  await keyOf229('keyUp');
  await page.waitForFunction(() => window.flightplanPage.questionAsked() === 'count');
  // A key and Backspace; a word's composition and Enter as a line break at
  // once: the Enter comes after the word.
  await page.evaluate(phoneEdits, [['insertText', '9']]);
  await rowShows('? 9');
  await page.evaluate(phoneEdits, [['deleteContentBackward']]);
  await rowShows('?');
  await page.evaluate(phoneEdits, [['composition', '5'], ['insertLineBreak']]);
  assert.equal(await waitForExit(page), 0);
  // A phone's page has the 40-column console, as a narrow terminal does.
  assert.equal(await screenText(page), await runLinuxInTmux('flightplan-screen', [...'1234', 'Enter', '5', 'Enter'], { columns: 40 }));
  assert.deepEqual(errors, []);
  await context.close();
});

// A server that takes connections and answers nothing until `answer()`:
// then each request held goes on to the site as if it had just come.
async function silentFront(site) {
  const upstream = new URL(site.url);
  const held = [];
  const open = new Set();
  let silent = false;
  const pass = (socket) => {
    const onward = connect(Number(upstream.port), upstream.hostname);
    open.add(socket);
    socket.on('close', () => open.delete(socket));
    socket.on('error', () => {});
    onward.on('error', () => socket.destroy());
    socket.pipe(onward).pipe(socket);
  };
  const server = createNetServer((socket) => {
    if (!silent) return pass(socket);
    socket.pause();
    held.push(socket);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // The connections the browser keeps open are closed: it must connect again.
    goSilent: () => {
      silent = true;
      for (const socket of open) socket.destroy();
    },
    answer: () => {
      silent = false;
      for (const socket of held.splice(0)) {
        pass(socket);
        socket.resume();
      }
    },
    close: () => {
      for (const socket of [...open, ...held]) socket.destroy();
      server.close();
    },
  };
}

test('with the site kept, a network that connects and stays silent gets the kept build, and its late answer is kept', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'flightplan-site-'));
  cpSync(site, folder, { recursive: true });
  const own = await serveSite(folder);
  const front = await silentFront(own);
  const context = await shared.browser.newContext();
  try {
    const page = await context.newPage();
    await reach(page, linkTo(front.url, { program: 'screen' }));
    await workerReady(page);
    front.goSilent();
    // The next answer the silent network will give, once it answers.
    const index = readFileSync(join(folder, 'index.html'), 'utf8');
    writeFileSync(join(folder, 'index.html'), index.replace('<h1>Flight plans</h1>', '<h1>Flight plans, later</h1>'));
    for (const name of ['index.html.br', 'index.html.gz']) rmSync(join(folder, name));

    page.setDefaultNavigationTimeout(15000);
    await reach(page, linkTo(front.url, { program: 'screen', code: '19', count: '6' }));
    assert.equal(await waitForExit(page), 0);
    assert.equal(await screenText(page), runLinux('flightplan-screen', '19\n6\n').stdout);
    assert.equal(await page.textContent('h1'), 'Flight plans');

    front.answer();
    const kept = await page.evaluate(async (address) => {
      const deadline = performance.now() + 15000;
      for (;;) {
        const text = await (await caches.match(address))?.text();
        if (text?.includes('later') || performance.now() > deadline) return text;
        await new Promise((done) => setTimeout(done, 100));
      }
    }, front.url);
    assert.match(kept, /<h1>Flight plans, later<\/h1>/);
  } finally {
    await context.close();
    front.close();
    own.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
