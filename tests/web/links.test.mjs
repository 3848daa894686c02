// Links as anyone may write them: an answer longer than a line, answers
// that are no plain numbers in the page's title, and a program the page does
// not have.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { linkTo, openPage, runLinux, screenText, shareSiteAndBrowser, waitForExit } from './support.mjs';

const shared = shareSiteAndBrowser();

// A share sheet that keeps what it is handed.
function stubShare() {
  window.shared = [];
  Object.defineProperty(navigator, 'share', {
    configurable: true,
    value: (data) => {
      window.shared.push(data);
      return Promise.resolve();
    },
  });
}

// Each test has a browser context of its own: the long answer, typed mostly
// at the visible pace, runs beside the others.
describe('links', { concurrency: 3 }, () => {
  test('a link\'s answer longer than a line: the line keeps its 255 characters, the rest goes at once', async () => {
    // At the visible pace its 3,000 characters would take two minutes (a link
    // much longer is more than servers take); the dialogue's screen shows what
    // the line kept.
    const code = `7,${'x'.repeat(2998)}`;
    const link = linkTo(shared.site.url, { program: 'file', file: 'NULL:', code, count: '3' });
    const { page, context } = await openPage(shared.browser, link);
    assert.equal(await waitForExit(page, 60000), 0);
    const linux = runLinux('flightplan-file', `NULL:\n${code}\n3\n`);
    assert.equal(linux.stdout.split('x').length - 1, 255 - '7,'.length);
    assert.equal(await screenText(page), linux.stdout);
    await context.close();
  });

  test('the title, the description and the Share title name the plan as the program read it, or none', async () => {
    const cases = [
      { code: '-5', count: '3', title: 'Flight plan: code -5, 3 waypoints', description: /code -5 with 3 waypoints/ },
      { code: 'abc', count: 'xyz', title: 'Flight plans', description: /^Reproducible flight plans/ },
      { code: 'Buy now at example.com', count: '1', title: 'Flight plans', description: /^Reproducible flight plans/ },
      { code: '007', count: '1,5', title: 'Flight plans', description: /^Reproducible flight plans/ },
    ];
    await Promise.all(cases.map(async ({ code, count, title, description }) => {
      const link = linkTo(shared.site.url, { program: 'screen', code, count });
      const { page, context } = await openPage(shared.browser, link, { before: stubShare });
      assert.equal(await waitForExit(page), 0, code);
      assert.equal(await page.title(), title, code);
      assert.match(await page.getAttribute('meta[name="description"]', 'content'), description, code);
      await page.click('#share-link');
      await page.waitForFunction(() => window.shared.length === 1);
      assert.equal((await page.evaluate(() => window.shared))[0].title, title, code);
      await context.close();
    }));
  });

  test('a link naming a program the page does not have gets the page\'s message, whatever the name', async () => {
    for (const program of ['constructor', '__proto__', 'toString', 'hasOwnProperty', 'other', '']) {
      const context = await shared.browser.newContext();
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.goto(linkTo(shared.site.url, { program }));
      await page.waitForFunction(() => document.getElementById('status').textContent !== '');
      assert.equal(await page.textContent('#status'),
        'This link names a program the page does not have: choose one of the two above.', program);
      assert.deepEqual(errors, [], program);
      assert.equal(await page.locator('#screen .xterm').count(), 0, program);
      await context.close();
    }
  });
});
