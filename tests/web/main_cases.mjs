// The page's main cases, for an engine besides Chromium (engines.mjs): the
// two programs' links, typed keys with their editing, the plan file's bytes
// as downloaded, the beep after a key, and a second visit without the
// network. What the page must show or save comes from the Linux programs,
// as in Chromium's tests; every test and message names the engine.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { typeKeys } from './engines.mjs';
import { linkTo, runLinux, screenText, serveSite, waitForExit, watchTones } from './support.mjs';

async function linkShown(tab) {
  return tab.evaluate(() => document.getElementById('link').value);
}

async function workerReady(tab) {
  await tab.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
  await tab.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

export function mainCases(engine) {
  const shared = {};
  before(async () => {
    shared.site = await serveSite();
    shared.browser = await engine.launch();
  });
  after(async () => {
    await shared.browser?.close();
    shared.site?.close();
  });
  const fileLink = (url, file, code, count) => linkTo(url, { program: 'file', file, code, count });
  const named = (what) => `${engine.name}: ${what}`;
  // A tab for `body`, closed however it ends.
  async function inTab(url, body) {
    const tab = await shared.browser.open(url);
    try {
      await body(tab);
    } finally {
      await tab.close();
    }
  }

  // Side by side, each test in a tab of its own: a run is mostly the page
  // typing a link's answers a key at a time.
  describe(engine.name, { concurrency: true }, () => {
    test(named('a link types its answers and the finished plan offers the same link'), async () => {
      const link = linkTo(shared.site.url, { program: 'screen', code: '19', count: '6' });
      await inTab(link, async (tab) => {
        assert.equal(await waitForExit(tab), 0, named('status'));
        assert.equal(await screenText(tab), runLinux('flightplan-screen', '19\n6\n').stdout, named('screen'));
        assert.equal(await linkShown(tab), link, named('link'));
      });
    });

    test(named('the file program\'s link downloads the Linux program\'s bytes'), async () => {
      const link = fileLink(shared.site.url, 'plan.txt', '1234', '12');
      await inTab(link, async (tab) => {
        const bytes = await tab.download('plan.txt');
        assert.equal(await waitForExit(tab), 0, named('status'));
        const linux = runLinux('flightplan-file', 'plan.txt\n1234\n12\n');
        assert.deepEqual(bytes, linux.files['plan.txt'], named('the downloaded file'));
        assert.equal(await screenText(tab), linux.stdout, named('screen'));
        assert.equal(await linkShown(tab), link, named('link'));
      });
    });

    test(named('keys typed, Backspace, Left and Esc among them, give the Linux program\'s screen'), async () => {
      await inTab(linkTo(shared.site.url, { program: 'screen' }), async (tab) => {
        await typeKeys(tab, '12x\x7f34\x1b[D4\r\x1bxx\x1b3\r');
        assert.equal(await waitForExit(tab), 0, named('status'));
        assert.equal(await screenText(tab), runLinux('flightplan-screen', '1234\n3\n').stdout, named('screen'));
      });
    });

    test(named('after a key, the beep is a square wave of 799.7 Hz for 247 ms'), async () => {
      await inTab(linkTo(shared.site.url, { program: 'screen' }), async (tab) => {
        // The page makes its audio at the first key: watched from before it.
        await tab.evaluate(watchTones);
        await typeKeys(tab, '1\r1\r');
        assert.equal(await waitForExit(tab), 0, named('status'));
        const tones = await tab.evaluate(() => window.tones);
        assert.equal(tones.length, 1, named('one tone'));
        assert.equal(tones[0].type, 'square', named('wave'));
        assert.ok(Math.abs(tones[0].frequency - 1193182 / 1492) < 0.01, named(`frequency ${tones[0].frequency}`));
        assert.ok(Math.abs((tones[0].stop - tones[0].start) * 1000 - 247.168) < 0.5, named('length'));
      });
    });

    // The site's own server, stopped after the first visit: the browser then
    // meets a network that answers nothing, and the service worker the page
    // left answers instead.
    test(named('after a first visit, links run their plans exactly with the server gone'), async () => {
      const own = await serveSite();
      try {
        await inTab(linkTo(own.url, { program: 'screen', code: '1234', count: '12' }), async (tab) => {
          assert.equal(await waitForExit(tab), 0, named('first visit'));
          await workerReady(tab);
          own.close();
          await tab.goto(linkTo(own.url, { program: 'screen', code: '19', count: '6' }));
          assert.equal(await waitForExit(tab), 0, named('status offline'));
          assert.equal(await screenText(tab), runLinux('flightplan-screen', '19\n6\n').stdout, named('screen offline'));
          // The other program was never opened online.
          await tab.goto(fileLink(own.url, 'offline.txt', '1234', '5'));
          const bytes = await tab.download('offline.txt');
          assert.equal(await waitForExit(tab), 0, named('file program offline'));
          const linux = runLinux('flightplan-file', 'offline.txt\n1234\n5\n');
          assert.deepEqual(bytes, linux.files['offline.txt'], named('the file offline'));
        });
      } finally {
        own.close();
      }
    });
  });
}
