// The 1,000,000-waypoint plan in the page against the Linux program writing
// the same plan through "CONS:" into a pipe. In the page the plan is shown on
// its screen: by the screen program, and by the file program with "CONS:".
// Each time runs from the count's Enter to the run's end (the page's own
// clock); the Linux figure is hyperfine's mean, less a 0-waypoint run.
// Usage: node bench/web_plan.mjs [build folder]   (RUNS=n, COUNT=n)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launchBrowser, linkTo, serveSite, typeKeys, waitForExit } from '../tests/web/support.mjs';

const build = resolve(process.argv[2] ?? 'build');
const count = process.env.COUNT ?? '1000000';
const runs = Number(process.env.RUNS ?? 3);
const code = '5';

async function pageRun(browser, site, program, answersBefore) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  await page.goto(linkTo(site.url, { program }));
  await page.waitForFunction(() => window.flightplanPage !== undefined);
  await typeKeys(page, `${answersBefore}${count}`);
  await page.evaluate(() => {
    const shown = window.flightplanPage;
    const exited = shown.exited.bind(shown);
    shown.exited = (status) => {
      window.endedAt = performance.now();
      exited(status);
    };
    window.enteredAt = performance.now();
  });
  await page.keyboard.press('Enter');
  const status = await waitForExit(page, 600000);
  const seconds = await page.evaluate(() => (window.endedAt - window.enteredAt) / 1000);
  await context.close();
  if (status !== 0) throw new Error(`${program}: status ${status}`);
  return seconds;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const site = await serveSite();
const browser = await launchBrowser();
const figures = {};
try {
  for (const [label, program, before] of [['page, screen program', 'screen', `${code}\r`], ['page, file program, CONS:', 'file', `CONS:\r${code}\r`]]) {
    const times = [];
    for (let run = 0; run < runs; ++run) times.push(await pageRun(browser, site, program, before));
    figures[label] = times;
  }
} finally {
  await browser.close();
  site.close();
}

const program = join(build, 'programs/flightplan-file');
const work = mkdtempSync(join(tmpdir(), 'flightplan-bench-'));
const times = join(work, 'times.json');
const hyperfine = spawnSync('hyperfine', ['--style', 'none', '--runs', String(Math.max(runs, 5)), '--warmup', '1', '--export-json', times,
  '-n', 'n', `printf 'CONS:\\n${code}\\n${count}\\n' | FLIGHTPLAN_TONE=off ${program} | wc -c >/dev/null`,
  '-n', '0', `printf 'CONS:\\n${code}\\n0\\n' | FLIGHTPLAN_TONE=off ${program} | wc -c >/dev/null`], { encoding: 'utf8' });
if (hyperfine.status !== 0) throw new Error(`hyperfine: ${hyperfine.stderr}`);
const results = JSON.parse(readFileSync(times, 'utf8')).results;
rmSync(work, { recursive: true, force: true });
const mean = Object.fromEntries(results.map((result) => [result.command, result.mean]));
const linux = mean.n - mean['0'];
console.log(`plan of ${count} waypoints, code ${code}`);
console.log(`${'Linux flightplan-file, CONS: into a pipe'.padEnd(42)} ${linux.toFixed(3)} s`);
for (const [label, times] of Object.entries(figures)) {
  const middle = median(times);
  console.log(`${label.padEnd(42)} ${middle.toFixed(2)} s (runs ${times.map((t) => t.toFixed(2)).join(', ')}), ${(middle / linux).toFixed(0)} times the Linux program's`);
}
