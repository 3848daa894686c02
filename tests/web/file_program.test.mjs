// flightplan-file in the page: the plan file as a download with the Linux
// program's bytes, the devices, a run-time error's report, the page's memory
// over runs again, and the longest plan's Copy plan.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { createReadStream, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { linkTo, openPage, runLinux, screenText, shareSiteAndBrowser, typeKeys, waitForExit } from './support.mjs';

const shared = shareSiteAndBrowser();

function fileLink(file, code, count) {
  return linkTo(shared.site.url, { program: 'file', file, code, count });
}

test('the plan file is offered as a download with the Linux program\'s bytes', async () => {
  const { page, context } = await openPage(shared.browser, fileLink('plan.txt', '1234', '12'));
  const download = await page.waitForEvent('download', { timeout: 30000 });
  assert.equal(await waitForExit(page), 0);
  assert.equal(download.suggestedFilename(), 'plan.txt');
  const bytes = readFileSync(await download.path());
  const linux = runLinux('flightplan-file', 'plan.txt\n1234\n12\n');
  assert.deepEqual(bytes, linux.files['plan.txt']);
  assert.equal(await screenText(page), linux.stdout);
  assert.equal(await page.inputValue('#link'), fileLink('plan.txt', '1234', '12'));
  await context.close();
});

test('the devices: NULL: discards, SCRN: and CONS: show the plan, KYBD: is 54, COM1: is 68', async () => {
  // On Linux, CONS: on the console's own terminal shows as SCRN: does.
  const cases = [
    { name: 'NULL:', status: 0, linux: 'NULL:' },
    { name: 'SCRN:', status: 0, linux: 'SCRN:' },
    { name: 'CONS:', status: 0, linux: 'SCRN:' },
    { name: 'KYBD:', status: 54, linux: 'KYBD:' },
    { name: 'COM1:', status: 68, linux: 'COM1:' },
  ];
  // Side by side, each in a browser context of its own: each run is mostly
  // the link typing its answers a key at a time.
  await Promise.all(cases.map(async ({ name, status, linux }) => {
    const { page, context } = await openPage(shared.browser, fileLink(name, '19', '6'));
    let downloads = 0;
    page.on('download', () => ++downloads);
    assert.equal(await waitForExit(page), status, name);
    const expected = runLinux('flightplan-file', `${linux}\n19\n6\n`, { FLIGHTPLAN_COM1: '/nonexistent/port' });
    assert.equal(expected.status, status, `${name} on Linux`);
    assert.equal(await screenText(page), expected.stdout.replaceAll(linux, name), name);
    assert.equal(downloads, 0, name);
    await context.close();
  }));
});

test('CONS: shows a plan longer than the write buffer, as SCRN: does on Linux', async () => {
  // 10,000 waypoints are some 240 KB: the buffer hands them over in whole units.
  const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'file' }));
  await typeKeys(page, 'CONS:\r5\r10000\r');
  assert.equal(await waitForExit(page, 120000), 0);
  const linux = runLinux('flightplan-file', 'SCRN:\n5\n10000\n');
  assert.equal(await screenText(page), linux.stdout.replaceAll('SCRN:', 'CONS:'));
  await context.close();
});

test('LPT1: puts the plan before the print dialog', async () => {
  const { page, context } = await openPage(shared.browser, fileLink('LPT1:', '1234', '5'));
  assert.equal(await waitForExit(page), 0);
  const printed = await page.evaluate(() => window.flightplanPage.printed);
  const folder = mkdtempSync(join(tmpdir(), 'flightplan-lpt-'));
  try {
    const printer = join(folder, 'printer');
    const linux = runLinux('flightplan-file', 'LPT1:\n1234\n5\n', { FLIGHTPLAN_LPT1: printer });
    assert.equal(linux.status, 0);
    assert.equal(printed, readFileSync(printer, 'latin1').replaceAll('\r', ''));
    assert.equal(await screenText(page), linux.stdout);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  await context.close();
});

test('a run-time error shows its report and the page offers to run again', async () => {
  const { page, context } = await openPage(shared.browser, fileLink('KYBD:', '1', '1'));
  assert.equal(await waitForExit(page), 54);
  assert.match(await screenText(page), /Error 54 at pgm-ctr: \d+/);
  await page.click('#again');
  await page.waitForFunction(() =>
    window.flightplanPage.terminal.buffer.active.getLine(0).translateToString().includes('WELCOME'));
  // The new run waits for its first answer.
  assert.equal(await page.evaluate(() => window.flightplanPage.ended), null);
  assert.equal(await page.isHidden('#again'), true);
  assert.equal(await page.isHidden('#share'), true);
  await context.close();
});

// The page's JavaScript heap after a collection: the objects, and the bytes
// its arrays hold.
async function heapUse(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize, backingStorageSize } = await session.send('Runtime.getHeapUsage');
  await session.detach();
  return { total: usedSize + backingStorageSize, arrays: backingStorageSize };
}

test('runs again keep the page\'s memory flat: only the last file is kept, the one before given back', async () => {
  // 1,000,000 waypoints are a file of some 29 MB. Once offered it is the
  // browser's blob: the page's arrays hold none of it, and a run again adds
  // nothing that stays (the bound, 4 MiB, is a seventh of the file).
  const answers = 'plan.txt\r5\r1000000\r';
  const bound = 4 << 20;
  const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'file' }));
  await typeKeys(page, answers);
  assert.equal(await waitForExit(page, 60000), 0);
  const first = await heapUse(page);
  const firstLink = await page.getAttribute('#download a', 'href');
  for (let run = 2; run <= 4; ++run) {
    await page.click('#again');
    await typeKeys(page, answers);
    assert.equal(await waitForExit(page, 60000), 0);
    const now = await heapUse(page);
    assert.ok(now.arrays < bound, `run ${run}: the page's arrays hold ${now.arrays} bytes`);
    assert.ok(now.total - first.total < bound, `run ${run}: the heap grew from ${first.total} to ${now.total} bytes`);
  }
  assert.ok(first.arrays < bound, `the page's arrays hold ${first.arrays} bytes`);
  // The first run's blob is given back; the last one's is there.
  const fetched = (href) => page.evaluate((url) => fetch(url).then((response) => response.status, () => 'refused'), href);
  assert.equal(await fetched(firstLink), 'refused');
  assert.equal(await fetched(await page.getAttribute('#download a', 'href')), 200);
  assert.equal(await page.locator('#download a').count(), 1);
  await context.close();
});

test('a run again has only its own controls: an error run offers no earlier download', async () => {
  const { page, context } = await openPage(shared.browser, fileLink('plan.txt', '1234', '3'));
  assert.equal(await waitForExit(page), 0);
  assert.equal(await page.isVisible('#download a'), true);
  await page.click('#again');
  await typeKeys(page, 'KYBD:\r1\r1\r');
  assert.equal(await waitForExit(page), 54);
  assert.equal(await page.isHidden('#download'), true);
  assert.equal(await page.locator('#download a').count(), 0);
  assert.equal(await page.isHidden('#share'), true);
  await context.close();
});

// The SHA-256 of a file, read in slices.
async function fileHash(path) {
  const hash = createHash('sha256');
  for await (const chunk of createReadStream(path)) hash.update(chunk);
  return hash.digest('hex');
}

test('Copy plan for the longest plan says it is too long to copy and offers its file', async () => {
  const { page, context } = await openPage(shared.browser, fileLink('NULL:', '5', '16777215'), {
    before: () => Object.defineProperty(navigator, 'clipboard', {
      configurable: true, value: { writeText: () => Promise.resolve() },
    }),
  });
  assert.equal(await waitForExit(page, 120000), 0);
  const ended = await page.textContent('#status');
  await page.click('#copy-plan');
  await page.waitForFunction((before) => document.getElementById('status').textContent !== before, ended, { timeout: 120000 });
  const linux = runLinux('flightplan-file', 'plan.txt\n5\n16777215\n');
  assert.equal(linux.status, 0);
  const plan = linux.files['plan.txt'];
  assert.equal(await page.textContent('#status'), `The plan is ${plan.length.toLocaleString('en')} bytes long, ` +
    'more than the page copies (67,108,864): its file is offered below instead.');
  const downloaded = page.waitForEvent('download', { timeout: 60000 });
  await page.click('#download a');
  const download = await downloaded;
  assert.equal(download.suggestedFilename(), 'plan.txt');
  assert.equal(await fileHash(await download.path()), createHash('sha256').update(plan).digest('hex'));
  await context.close();
});
