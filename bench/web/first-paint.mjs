// First paint of the page in headless Chromium against a static page with the same 13
// controls and the same face (bench/web/static-form, served beside the site's fonts/), in
// interleaved rounds: each round opens both, in a turn order that moves on every round, each in
// a fresh browser context with the cache off. --before names another build of the site (say,
// the last commit's), opened in the same rounds and printed beside, so that a change is
// measured against what it changes under the same load. Prints each page's first paint and first
// contentful paint (the median and the range), the time until the page's form is whole (its
// 13 controls made and the face loaded), and the ratio of the medians. The program's first
// paint can be its empty page, when a frame comes before the program has drawn; the form comes
// whole in one frame, its first contentful paint, which is the static page's first paint (its
// text waits for the face). So the form's first paint is the first contentful paint of each. A
// benchmark: it asserts nothing about the figures.
// The viewport is 800x600 unless given: there the program scales the form up to fit it, as
// it must, and the static page shows it at its own size; --width 544 --height 326 gives the
// form's own size, where both paint the same pixels.
//   node bench/web/first-paint.mjs [--site build/web/site] [--before FOLDER] [--rounds 30] [--width 800] [--height 600]
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { defaultSite, launch, median, options, root, serve } from './lib.mjs';

const name = 'first-paint';
const { site, before, rounds, width, height } = options({ site: defaultSite, before: '', rounds: 30, width: 800, height: 600 });

// The yardstick beside the site, so both pages come from one server and one font file.
const work = mkdtempSync(path.join(os.tmpdir(), 'qorvel-first-paint-'));
cpSync(path.resolve(site), work, { recursive: true });
cpSync(path.join(root, 'bench/web/static-form'), path.join(work, 'static-form'), { recursive: true });
cpSync(path.join(work, 'fonts'), path.join(work, 'static-form/fonts'), { recursive: true });

const server = await serve(name, work);
const pages = { program: server.address, static: `${server.address}static-form/` };
// The other build has a server of its own: each site's page goes with its own policy.
const beforeServer = before ? await serve(name, path.resolve(before)) : null;
if (beforeServer) pages.before = beforeServer.address;
const browser = await launch(name);
const names = Object.keys(pages);
const figures = Object.fromEntries(names.map((which) => [which, []]));

async function open(which) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setCacheEnabled(false);
    await page.setViewport({ width, height });
    await page.goto(pages[which], { waitUntil: 'load' });
    // Whole: every control made and the face loaded (the static page has them in its markup).
    await page.waitForFunction(() => {
      const made = document.querySelectorAll('[id^="control-"]').length === 13 ||
        document.querySelectorAll('#window > *, #window fieldset > *').length >= 13;
      return made && document.fonts.status === 'loaded';
    }, { timeout: 20000, polling: 'raf' });
    const whole = await page.evaluate(() => performance.now());
    // Paint entries are queued once the frame is presented, which can be some frames after the
    // form is whole: waited for, so that no round goes without its figure.
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0,
                               { timeout: 20000, polling: 'raf' });
    const paints = await page.evaluate(() => Object.fromEntries(
      performance.getEntriesByType('paint').map((entry) => [entry.name, entry.startTime])));
    return { fp: paints['first-paint'], fcp: paints['first-contentful-paint'], whole };
  } finally {
    await context.close();
  }
}

try {
  for (const which of names) await open(which);  // a first start of the browser's own machinery, not counted
  for (let round = 0; round < rounds; ++round) {
    for (let turn = 0; turn < names.length; ++turn) {
      const which = names[(round + turn) % names.length];
      figures[which].push(await open(which));
    }
  }
} finally {
  await browser.close();
  server.stop();
  if (beforeServer) beforeServer.stop();
  rmSync(work, { recursive: true, force: true });
}

const show = (values) => {
  const known = values.filter((v) => typeof v === 'number');
  if (!known.length) return 'none'.padStart(24);
  return `${median(known).toFixed(1).padStart(8)} (${Math.min(...known).toFixed(1)}-${Math.max(...known).toFixed(1)})`.padStart(24);
};
console.log(`${rounds} interleaved rounds at ${width}x${height}, milliseconds from navigation: median (range)`);
console.log(`${'page'.padEnd(10)}${'first paint'.padStart(24)}${'first contentful'.padStart(24)}${'form whole'.padStart(24)}`);
for (const which of ['program', ...(beforeServer ? ['before'] : []), 'static']) {
  const f = figures[which];
  console.log(`${which.padEnd(10)}${show(f.map((x) => x.fp))}${show(f.map((x) => x.fcp))}${show(f.map((x) => x.whole))}`);
}
const ratio = (which, key) => median(figures[which].map((x) => x[key])) / median(figures.static.map((x) => x[key]));
for (const which of ['program', ...(beforeServer ? ['before'] : [])]) {
  console.log(`${which} / static: first paint ${ratio(which, 'fp').toFixed(2)}, first contentful paint ${ratio(which, 'fcp').toFixed(2)}, form whole ${ratio(which, 'whole').toFixed(2)}`);
}
console.log(`the form's first paint (first contentful paint), program / static: ${ratio('program', 'fcp').toFixed(2)}` +
            (beforeServer ? `; before / static: ${ratio('before', 'fcp').toFixed(2)}` : ''));
