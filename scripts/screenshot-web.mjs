// The page with a link to a plan, photographed once the run has ended.
import { launchBrowser, linkTo, openPage, serveSite, waitForExit } from '../tests/web/support.mjs';

const [code, count, output] = process.argv.slice(2);
const site = await serveSite();
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, linkTo(site.url, { program: 'screen', code, count }), { width: 800, height: 640 });
  await waitForExit(page);
  await page.screenshot({ path: output });
} finally {
  await browser.close();
  site.close();
}
