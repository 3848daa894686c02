// The page's memory over runs again of a long plan file: the file program
// writes plan.txt, and "Run again" types the same answers, RUNS times. After
// each run: the JavaScript heap after a collection (its objects, and the
// bytes its arrays hold, WebAssembly's memory among them), and the resident
// memory of the page's renderer now and at its peak.
// Usage: node bench/web_memory.mjs   (RUNS=n, COUNT=n; scripts/web --build first)
import { readFileSync, readdirSync } from 'node:fs';

import { launchBrowser, linkTo, serveSite, typeKeys, waitForExit } from '../tests/web/support.mjs';

const count = process.env.COUNT ?? '16777215';
const runs = Number(process.env.RUNS ?? 4);
const answers = `plan.txt\r5\r${count}\r`;
const megabytes = (bytes) => `${(bytes / 1e6).toFixed(0)} MB`;

function statusOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/status`, 'utf8');
  } catch {
    return '';
  }
}

const field = (status, name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+)`, 'm'))?.[1] ?? 0);

// This process's Chromium renderers (other browsers on the machine aside):
// the largest one's resident and peak kilobytes.
function rendererMemory() {
  let largest = { rss: 0, peak: 0 };
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let cmdline;
    try {
      cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch {
      continue;
    }
    if (!cmdline.includes('--type=renderer')) continue;
    let parent = pid;
    while (parent > 1 && Number(parent) !== process.pid) parent = field(statusOf(parent), 'PPid');
    if (Number(parent) !== process.pid) continue;
    const status = statusOf(pid);
    const rss = field(status, 'VmRSS') * 1024;
    if (rss > largest.rss) largest = { rss, peak: field(status, 'VmHWM') * 1024 };
  }
  return largest;
}

const site = await serveSite();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  await page.goto(linkTo(site.url, { program: 'file' }));
  await page.waitForFunction(() => window.flightplanPage !== undefined);
  const session = await context.newCDPSession(page);
  for (let run = 1; run <= runs; ++run) {
    if (run > 1) await page.click('#again');
    await typeKeys(page, answers);
    const status = await waitForExit(page, 600000);
    if (status !== 0) throw new Error(`run ${run}: status ${status}`);
    await session.send('HeapProfiler.collectGarbage');
    const { usedSize, backingStorageSize } = await session.send('Runtime.getHeapUsage');
    const { rss, peak } = rendererMemory();
    console.log(`run ${run}: heap ${megabytes(usedSize + backingStorageSize)} (arrays ${megabytes(backingStorageSize)}), ` +
      `renderer ${megabytes(rss)}, its peak ${megabytes(peak)}`);
  }
  await context.close();
} finally {
  await browser.close();
  site.close();
}
