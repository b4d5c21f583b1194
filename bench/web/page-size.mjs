// Everything the page loads, each file gzipped (level 9) as a static host would send it, and
// the total, against the page's budget of 300 kB. The files are the ones Chromium fetches
// while the page opens and settles, so what it loads later on its own counts too. Fails when
// the total is over the budget, or a request goes anywhere but the page's own files.
//   node bench/web/page-size.mjs [--site build/web/site] [--budget 300000]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { defaultSite, fail, launch, options, serve } from './lib.mjs';

const name = 'page-size';
const { site, budget } = options({ site: defaultSite, budget: 300000 });
const server = await serve(name, path.resolve(site));
const browser = await launch(name);
const requested = new Set();
const foreign = [];
try {
  const page = await browser.newPage();
  page.on('request', (request) => {
    const url = request.url();
    if (url.startsWith(server.address)) requested.add(new URL(url).pathname);
    else if (!url.startsWith('data:')) foreign.push(url);
  });
  await page.goto(server.address, { waitUntil: 'networkidle0' });
  // The form is up once the program has made its controls; anything it fetches then counts.
  await page.waitForFunction(() => document.querySelectorAll('[id^="control-"]').length === 13, { timeout: 20000 });
  await new Promise((resolve) => setTimeout(resolve, 500));
} finally {
  await browser.close();
  server.stop();
}
if (foreign.length) fail(name, `the page asked for what is not its own: ${foreign.join(' ')}`);

let total = 0;
let plain = 0;
console.log(`${'file'.padEnd(32)}${'bytes'.padStart(10)}${'gzipped'.padStart(10)}`);
for (const file of [...requested].sort()) {
  const local = path.join(site, file === '/' ? 'index.html' : decodeURIComponent(file));
  const bytes = readFileSync(local);
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += packed;
  plain += bytes.length;
  console.log(`${file.padEnd(32)}${String(bytes.length).padStart(10)}${String(packed).padStart(10)}`);
}
console.log(`${`all ${requested.size} files`.padEnd(32)}${String(plain).padStart(10)}${String(total).padStart(10)}`);
if (total > budget) fail(name, `the page loads ${total} bytes gzipped, over its budget of ${budget}`);
console.log(`page-size: ${total} of ${budget} bytes gzipped`);
