// flightplan-file in the page: the plan file as a download with the Linux
// program's bytes, the devices, and a run-time error's report.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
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
