// What the page's tests share: the built site served on 127.0.0.1, headless
// Chromium driven through playwright-core, and the Linux programs run through
// pipes for the bytes and screens the page must match.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serveFolder } from '../../web/serve.mjs';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
export const site = process.env.FLIGHTPLAN_WEB_SITE ?? join(root, 'build-web/site');
const linuxPrograms = process.env.FLIGHTPLAN_BIN_DIR ?? join(root, 'build/programs');
const require = createRequire(join(root, '.cache/web/node_modules/'));
const { chromium } = require('playwright-core');

// The site as a static host serves it, precompressed files included; a copy
// of it elsewhere when `folder` is given.
export function serveSite(folder = site) {
  return serveFolder(folder);
}

export async function launchBrowser() {
  const executablePath = process.env.CHROMIUM ?? '/usr/bin/chromium';
  // Chromium's sandbox refuses to start as root, and only there is it left out.
  const sandbox = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath, args: [...sandbox, '--autoplay-policy=no-user-gesture-required'] });
}

// The site and one browser for every test of a file: `site` and `browser`
// are there once the file's tests start.
export function shareSiteAndBrowser() {
  const shared = {};
  before(async () => {
    shared.site = await serveSite();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    shared.site?.close();
  });
  return shared;
}

// Opens the page; `before` runs in the page before its own script.
export async function openPage(browser, url, { width = 1000, height = 700, before } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (before) await page.addInitScript(before);
  await page.goto(url);
  await page.waitForFunction(() => window.flightplanPage !== undefined);
  return { page, context, errors };
}

export async function typeKeys(page, text) {
  await page.locator('.xterm-helper-textarea').focus();
  for (const part of text.split(/(\r|\x1b\[D|\x7f|\x1b)/)) {
    if (part === '') continue;
    const key = { '\r': 'Enter', '\x1b[D': 'ArrowLeft', '\x7f': 'Backspace', '\x1b': 'Escape' }[part];
    if (key) await page.keyboard.press(key);
    else await page.keyboard.type(part);
    // A key right after Esc would make an Alt combination of the two.
    if (key === 'Escape') await page.waitForTimeout(150);
  }
}

export async function waitForExit(page, timeout = 30000) {
  await page.waitForFunction(() => Number.isInteger(window.flightplanPage.ended), null, { timeout });
  return page.evaluate(() => window.flightplanPage.ended);
}

// The page's audio context, watched: every oscillator's wave, frequency and
// times. In place before the page's first key, when the page makes its audio.
export function watchTones() {
  window.tones = [];
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    createOscillator() {
      const oscillator = super.createOscillator();
      const record = { type: null, frequency: null, start: null, stop: null };
      window.tones.push(record);
      const start = oscillator.start.bind(oscillator);
      const stop = oscillator.stop.bind(oscillator);
      oscillator.start = (when) => { record.type = oscillator.type; record.frequency = oscillator.frequency.value; record.start = when; start(when); };
      oscillator.stop = (when) => { if (record.stop === null) record.stop = when; stop(when); };
      return oscillator;
    }
  };
}

// The page's screen as text: rows up to the last one holding anything,
// trailing blanks removed, each ended by a line end.
export async function screenText(page) {
  const rows = await page.evaluate(() => {
    const buffer = window.flightplanPage.terminal.buffer.active;
    const out = [];
    for (let row = 0; row < window.flightplanPage.terminal.rows; ++row) {
      out.push(buffer.getLine(buffer.viewportY + row).translateToString(true).replace(/ +$/, ''));
    }
    return out;
  });
  while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
  return rows.map((row) => row + '\n').join('');
}

// A Linux program run through pipes in a folder of its own: its status, its
// standard output (the final screen; `output` as bytes) and the files it left.
export function runLinux(program, answers, env = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'flightplan-web-'));
  try {
    const run = spawnSync(join(linuxPrograms, program), [], {
      cwd: folder, input: answers, env: { ...process.env, FLIGHTPLAN_TONE: 'off', ...env }, timeout: 60000,
    });
    const files = {};
    for (const name of readdirSync(folder)) files[name] = readFileSync(join(folder, name));
    return { status: run.status, stdout: run.stdout.toString('utf8'), output: run.stdout, files };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

export function linkTo(url, params) {
  return `${url}?${new URLSearchParams(params)}`;
}

// A Linux program in tmux at a size of our choosing, `keys` typed as tmux
// key names one at a time; the pane's rows once the program has ended.
export async function runLinuxInTmux(program, keys, { columns, rows = 25 }) {
  const folder = mkdtempSync(join(tmpdir(), 'flightplan-tmux-'));
  const tmux = (...args) => spawnSync('tmux', ['-S', join(folder, 'sock'), ...args], { encoding: 'utf8' });
  try {
    tmux('-f', '/dev/null', 'new-session', '-d', '-x', String(columns), '-y', String(rows),
      `env FLIGHTPLAN_TONE=off TERM=xterm-256color ${join(linuxPrograms, program)}; tmux wait-for -S done; sleep 30`);
    for (const key of keys) {
      await new Promise((done) => setTimeout(done, 100));
      tmux('send-keys', ...(key.length === 1 ? ['-l', key] : [key]));
    }
    spawnSync('timeout', ['30', 'tmux', '-S', join(folder, 'sock'), 'wait-for', 'done']);
    const shown = tmux('capture-pane', '-p').stdout.split('\n').slice(0, rows).map((row) => row.trimEnd());
    while (shown.length > 0 && shown[shown.length - 1] === '') shown.pop();
    return shown.map((row) => row + '\n').join('');
  } finally {
    tmux('kill-server');
    rmSync(folder, { recursive: true, force: true });
  }
}
