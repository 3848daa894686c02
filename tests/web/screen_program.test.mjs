// flightplan-screen in the page: the same screens as the Linux program for
// the same keys, links that type their answers, the beep, a narrow page, and
// a long plan that leaves the page responsive.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  linkTo, openPage, runLinux, runLinuxInTmux, screenText, shareSiteAndBrowser, typeKeys, waitForExit, watchTones,
} from './support.mjs';

const shared = shareSiteAndBrowser();

// Each test has a browser context of its own and shares nothing else: the
// long plan runs first, and the others one after another beside it.
describe('flightplan-screen in the page', { concurrency: 2 }, () => {
  test('a plan of a million waypoints keeps the page responsive', async () => {
    const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen', code: '5', count: '1000000' }),
      { before: () => {
        window.longestGap = 0;
        let last = performance.now();
        setInterval(() => {
          const now = performance.now();
          window.longestGap = Math.max(window.longestGap, now - last);
          last = now;
        }, 20);
      } });
    assert.equal(await waitForExit(page, 240000), 0);
    const gap = await page.evaluate(() => window.longestGap);
    assert.ok(gap < 1000, `the page stood still for ${gap} ms`);
    assert.match(await screenText(page), /The Generation Code for this Plan is: {2}5\n-+\n$/);
    await context.close();
  });

  test('keys typed in the page give the Linux program\'s screen', async () => {
    // Editing keys included: Backspace, Left and Esc erase; out of range asks again.
    const cases = [
      { keys: '1234\r5\r', lines: '1234\n5\n' },
      { keys: '99999\r19\r6\r', lines: '99999\n19\n6\n' },
      { keys: '12x\x7f34\x1b[D4\r\x1bxx\x1b3\r', lines: '1234\n3\n' },
      { keys: 'abc\r-0\r2\r', lines: 'abc\n-0\n2\n' },
    ];
    for (const { keys, lines } of cases) {
      const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen' }));
      await typeKeys(page, keys);
      assert.equal(await waitForExit(page), 0);
      const linux = runLinux('flightplan-screen', lines);
      assert.equal(linux.status, 0);
      assert.equal(await screenText(page), linux.stdout, `keys ${JSON.stringify(keys)}`);
      await context.close();
    }
  });

  test('a link types its answers and the finished plan offers the same link', async () => {
    const link = linkTo(shared.site.url, { program: 'screen', code: '19', count: '6' });
    const { page, context } = await openPage(shared.browser, link);
    assert.equal(await waitForExit(page), 0);
    assert.equal(await screenText(page), runLinux('flightplan-screen', '19\n6\n').stdout);
    assert.equal(await page.inputValue('#link'), link);
    await context.close();
  });

  test('malformed and out-of-range link answers meet the dialogue\'s own checks', async () => {
    // 40000 is out of range: the dialogue asks again and waits for the keys;
    // the link's count goes into the count's question, as on the command line.
    const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen', code: '40000', count: '2' }));
    await page.waitForFunction(() => window.flightplanPage.questionAsked() === 'code' &&
      window.flightplanPage.terminal.buffer.active.getLine(4).translateToString(true).includes('OUT OF RANGE'));
    await typeKeys(page, '7\r');
    assert.equal(await waitForExit(page), 0);
    assert.equal(await screenText(page), runLinux('flightplan-screen', '40000\n7\n2\n').stdout);
    assert.equal(await page.evaluate(() => window.flightplanPage.linkTyped), true);
    await context.close();
    // A link without a code types its count once the count is asked.
    const countOnly = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen', count: '3' }));
    await countOnly.page.waitForFunction(() => window.flightplanPage.questionAsked() === 'code');
    await typeKeys(countOnly.page, '19\r');
    assert.equal(await waitForExit(countOnly.page), 0);
    assert.equal(await screenText(countOnly.page), runLinux('flightplan-screen', '19\n3\n').stdout);
    await countOnly.context.close();
    // Text where a number belongs.
    const malformed = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen', code: '12abc', count: '1,5' }));
    await malformed.page.waitForFunction(() => window.flightplanPage.linkTyped);
    await typeKeys(malformed.page, '3\r');
    await waitForExit(malformed.page);
    assert.equal(await screenText(malformed.page), runLinux('flightplan-screen', '12abc\n1,5\n3\n').stdout);
    await malformed.context.close();
  });

  test('the beep is a square wave of 799.7 Hz for 247 ms', async () => {
    // Keys the user presses let the page's audio start.
    const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen' }), { before: watchTones });
    await typeKeys(page, '1\r1\r');
    assert.equal(await waitForExit(page), 0);
    const tones = await page.evaluate(() => window.tones);
    assert.equal(tones.length, 1);
    assert.equal(tones[0].type, 'square');
    assert.ok(Math.abs(tones[0].frequency - 1193182 / 1492) < 0.01, `frequency ${tones[0].frequency}`);
    assert.ok(Math.abs((tones[0].stop - tones[0].start) * 1000 - 247.168) < 0.5, 'length');
    await context.close();
  });

  test('a narrow page shows the 40-column console', async () => {
    const { page, context } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen', code: '1234', count: '5' }),
      { width: 400, height: 800 });
    assert.equal(await waitForExit(page), 0);
    assert.equal(await page.evaluate(() => window.flightplanPage.terminal.cols), 40);
    // A terminal 60 columns wide gets the same 40-column console.
    const linux = await runLinuxInTmux('flightplan-screen', [...'1234', 'Enter', '5', 'Enter'], { columns: 60 });
    assert.equal(await screenText(page), linux);
    await context.close();
  });

  test('Ctrl+C ends the run as an interrupt does, and the page reports no error', async () => {
    const { page, context, errors } = await openPage(shared.browser, linkTo(shared.site.url, { program: 'screen' }));
    await typeKeys(page, '12');
    await page.keyboard.press('Control+C');
    assert.equal(await waitForExit(page), 130);
    assert.equal(await page.isVisible('#again'), true);
    assert.deepEqual(errors, []);
    await context.close();
  });

});
