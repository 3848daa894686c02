// The page's engines besides Chromium, each behind the same small driver:
// Firefox ESR over WebDriver BiDi (puppeteer-core), and WebKitGTK's
// MiniBrowser through WebKitWebDriver (classic WebDriver over HTTP) in a
// window of Xvfb's. A launched engine opens tabs; a tab answers `evaluate`
// and `waitForFunction` as support.mjs calls them (its screenText and
// waitForExit take a tab), types keys, and hands over what it downloaded.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// A tab at its page, or closed when the page does not load.
async function openedAt(tab, url) {
  try {
    await tab.goto(url);
  } catch (error) {
    await tab.close();
    throw error;
  }
  return tab;
}

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const require = createRequire(join(root, '.cache/web/node_modules/'));

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// The first of `names` on PATH.
function onPath(...names) {
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of names) if (folder !== '' && existsSync(join(folder, name))) return join(folder, name);
  }
  return null;
}

function needed(path, what, setting) {
  if (path === null || !existsSync(path)) throw new Error(`${what} not found (set ${setting}, or run scripts/deps-web)`);
  return path;
}

// A file the browser saved whole. Firefox puts an empty file of the name
// there first, writes NAME.part and then renames it over that; WebKit
// writes NAME.wkdownload: the file is whole once it has bytes (the tests'
// plans are never empty) and nothing partial of it is beside it.
async function savedFile(folder, name, engine, timeout = 30000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const names = existsSync(folder) ? readdirSync(folder) : [];
    const whole = names.includes(name) && !names.some((other) => other.startsWith(`${name}.`));
    const bytes = whole ? readFileSync(join(folder, name)) : null;
    if (bytes?.length > 0) return bytes;
    if (Date.now() > deadline) {
      throw new Error(`${engine}: no download ${name} within ${timeout} ms (the folder holds ${names.join(', ') || 'nothing'})`);
    }
    await pause(50);
  }
}

// The keys of the tests' key strings: what a terminal sends for them.
const keyNames = { '\r': 'Enter', '\x1b[D': 'ArrowLeft', '\x7f': 'Backspace', '\x1b': 'Escape' };

// Types `text` into the page's terminal, named keys as keys. After Esc the
// typist waits for the program to take it and then pauses, as a person
// does: a key right behind it would make an Alt combination of the two.
export async function typeKeys(tab, text) {
  await tab.evaluate(() => document.querySelector('.xterm-helper-textarea').focus());
  for (const part of text.split(/(\r|\x1b\[D|\x7f|\x1b)/)) {
    if (part === '') continue;
    const key = keyNames[part];
    if (key) await tab.press(key);
    else await tab.type(part);
    if (key === 'Escape') {
      await tab.waitForFunction(() => window.flightplanPage.queue.length === 0);
      await pause(150);
    }
  }
}

// A tab's wait for a function of the page to be true, by asking it again.
async function poll(tab, engine, fn, arg, timeout) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await tab.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${engine}: still false after ${timeout} ms: ${fn}`);
    await pause(50);
  }
}

// A folder for one tab's browser files, its downloads' folder inside it.
function tabFolder(engine) {
  const folder = mkdtempSync(join(tmpdir(), `flightplan-${engine}-`));
  const downloads = join(folder, 'downloads');
  mkdirSync(downloads);
  return { folder, downloads };
}

export const firefox = {
  name: 'Firefox ESR',
  async launch() {
    const puppeteer = require('puppeteer-core');
    const executablePath = needed(process.env.FIREFOX ?? onPath('firefox-esr', 'firefox'), 'Firefox', 'FIREFOX');
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true });
    return {
      // Each tab a window in a browser context of its own, as a new visitor
      // (a background tab's timers would be slowed), its downloads saved to
      // a folder of its own without a question.
      async open(url, { width = 1000, height = 700 } = {}) {
        const { folder, downloads } = tabFolder('firefox');
        const context = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } });
        const page = await context.newPage({ type: 'window' });
        await page.setViewport({ width, height });
        const tab = {
          evaluate: (fn, arg) => page.evaluate(fn, arg),
          waitForFunction: (fn, arg, { timeout = 30000 } = {}) =>
            page.waitForFunction(fn, { timeout, polling: 50 }, arg).catch((error) => {
              throw new Error(`${firefox.name}: ${error.message}: ${fn}`);
            }),
          press: (key) => page.keyboard.press(key),
          type: (text) => page.keyboard.type(text),
          async goto(address) {
            await page.goto(address);
            await tab.waitForFunction(() => window.flightplanPage !== undefined);
          },
          download: (name) => savedFile(downloads, name, firefox.name),
          async close() {
            await context.close();
            rmSync(folder, { recursive: true, force: true });
          },
        };
        return openedAt(tab, url);
      },
      close: () => browser.close(),
    };
  },
};

// A port free a moment ago, for a server that takes its port as an argument.
async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

// Xvfb on a display it chooses, which it writes to fd 3 once it takes clients.
async function startXvfb() {
  const xvfb = spawn(needed(process.env.XVFB ?? onPath('Xvfb'), 'Xvfb', 'XVFB'),
    ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let said = '';
  xvfb.stderr.on('data', (chunk) => { said = (said + chunk).slice(-2000); });
  const display = await new Promise((done, fail) => {
    let written = '';
    xvfb.stdio[3].on('data', (chunk) => {
      written += chunk;
      if (written.includes('\n')) done(`:${written.trim()}`);
    });
    xvfb.once('exit', (code) => fail(new Error(`Xvfb ended (${code}) before it took clients: ${said}`)));
  });
  return { display, stop: () => xvfb.kill() };
}

// WebKitGTK's own small browser, beside its libraries: MINIBROWSER, or where
// Debian's libwebkit2gtk puts it for this processor.
function miniBrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  const triplet = spawnSync('gcc', ['-dumpmachine'], { encoding: 'utf8' }).stdout?.trim();
  for (const version of ['4.1', '4.0']) {
    const path = `/usr/lib/${triplet}/webkit2gtk-${version}/MiniBrowser`;
    if (existsSync(path)) return path;
  }
  return null;
}

// WebKitWebDriver holds one session at a time: each tab is a driver of its
// own with its MiniBrowser, all in the one Xvfb.
export const webkit = {
  name: 'WebKitGTK',
  async launch() {
    const binary = needed(miniBrowser(), 'MiniBrowser', 'MINIBROWSER');
    const driverPath = needed(process.env.WEBKIT_WEBDRIVER ?? onPath('WebKitWebDriver'), 'WebKitWebDriver', 'WEBKIT_WEBDRIVER');
    const xvfb = await startXvfb();
    return {
      open: (url, size) => openWebKitTab(driverPath, binary, xvfb.display, url, size),
      close: () => xvfb.stop(),
    };
  },
};

async function openWebKitTab(driverPath, binary, display, url, { width = 1000, height = 700 } = {}) {
  // The browser's home and settings are the tab's folder: its downloads go
  // to the folder the settings name.
  const { folder, downloads } = tabFolder('webkit');
  const config = join(folder, 'config');
  mkdirSync(config);
  writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  let driver;
  let said = '';
  let base;
  const stopDriver = async () => {
    if (driver.exitCode !== null || driver.signalCode !== null) return;
    const ended = new Promise((done) => driver.once('exit', done));
    driver.kill();
    await ended;
  };
  const stop = async () => {
    await stopDriver();
    rmSync(folder, { recursive: true, force: true });
  };
  async function call(method, path, body) {
    const response = await fetch(base + path, {
      method, headers: { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`${webkit.name}: ${method} ${path}: ${value.error}: ${value.message}`);
    return value;
  }
  // The driver takes requests once it is listening; one that ends first
  // lost its port to another program, and the next try takes another.
  async function startDriver() {
    const port = await freePort();
    driver = spawn(driverPath, [`--port=${port}`], {
      stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, DISPLAY: display, HOME: folder, XDG_CONFIG_HOME: config },
    });
    driver.stderr.on('data', (chunk) => { said = (said + chunk).slice(-4000); });
    base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 30000;
    for (;;) {
      try {
        return await call('GET', '/status');
      } catch {
        if (driver.exitCode !== null || Date.now() > deadline) {
          await stopDriver();
          return null;
        }
        await pause(50);
      }
    }
  }
  let session;
  try {
    let listening = null;
    for (let tries = 0; listening === null && tries < 3; ++tries) listening = await startDriver();
    if (listening === null) throw new Error('WebKitWebDriver did not answer');
    const { sessionId } = await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
    });
    session = `/session/${sessionId}`;
    // The window's frame and toolbar take their share: the page gets at least the size asked for.
    await call('POST', `${session}/window/rect`, { width: width + 100, height: height + 150 });
  } catch (error) {
    await stop();
    throw new Error(`${webkit.name}: no browser: ${error.message}\n${said}`);
  }
  // Classic WebDriver's actions: a key is its character, or the code point WebDriver gives it.
  const codes = { Enter: '\uE007', Backspace: '\uE003', Escape: '\uE00C', ArrowLeft: '\uE012' };
  const keys = (characters) => call('POST', `${session}/actions`, {
    actions: [{
      type: 'key', id: 'keyboard',
      actions: [...characters].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]),
    }],
  });
  const tab = {
    // The script's value is awaited when it is a promise, as WebDriver does.
    evaluate: (fn, arg) => call('POST', `${session}/execute/sync`, {
      script: `return (${fn}).apply(null, arguments);`, args: arg === undefined ? [] : [arg],
    }),
    waitForFunction: (fn, arg, { timeout = 30000 } = {}) => poll(tab, webkit.name, fn, arg ?? undefined, timeout),
    press: (key) => keys(codes[key]),
    type: (text) => keys(text),
    async goto(address) {
      await call('POST', `${session}/url`, { url: address });
      await tab.waitForFunction(() => window.flightplanPage !== undefined);
    },
    download: (name) => savedFile(downloads, name, webkit.name),
    async close() {
      await call('DELETE', session).finally(stop);
    },
  };
  return openedAt(tab, url);
}
