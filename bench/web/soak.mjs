// Soak benchmark of the browser program: long use through real input in headless Chromium,
// memory as it goes. The same actions as the Linux program's soak (bench/qt/soak.py): the
// coordinates typed into the two boxes and "落子" put a stone down, a press on the board (which
// fills both boxes) and "提子" take it off again (a placement and a removal each count as one
// action); a click on "落子" with both boxes empty is a refused placement, whose message box is
// closed with Enter. Every step waits, with a time-out, for what it asks for (the board's
// description with the stone or without it, the message box open or closed), so no input is
// sent ahead of the page.
//
// After the warm-up (half placements and removals, half refusals) it prints, every `--every`
// actions of the placement phase and then of the refusal phase, the JavaScript heap in use
// after a garbage collection and the WebAssembly memory, and their change since the warm-up.
// A benchmark: it asserts nothing about the figures; it fails only when the page does not do
// what an action asks.
//   node bench/web/soak.mjs [--site build/web/site] [--warm-up 100] [--moves 10000]
//                           [--refusals 10000] [--every 1000]
import path from 'node:path';
import { defaultSite, fail, launch, options, serve } from './lib.mjs';

const name = 'soak';
const settings = options({ site: defaultSite, warmUp: 100, moves: 10000, refusals: 10000, every: 1000 });
const TIMEOUT = 20000;  // milliseconds any one step may take before the run is given up

const server = await serve(name, path.resolve(settings.site));
const browser = await launch(name);
let done = 0;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  page.on('pageerror', (error) => fail(name, `the page failed: ${error.message}`));
  await page.goto(server.address, { waitUntil: 'load' });
  await page.waitForFunction(() => document.querySelectorAll('[id^="control-"]').length === 13 &&
    document.fonts.status === 'loaded', { timeout: TIMEOUT });
  const cdp = await page.createCDPSession();

  const control = (formName) => page.$(`[data-name="${formName}"]`);
  const centre = async (formName) => {
    const box = await (await control(formName)).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const at = {
    start: await centre('按钮1'), place: await centre('按钮4'), remove: await centre('按钮5'),
    xBox: await centre('编辑框1'), yBox: await centre('编辑框2'),
  };
  // The board label's box and the form's scale: the label is 313 client pixels wide, and a
  // point's 16-pixel cell begins 4 pixels into it, as on the desktop.
  const board = await (await control('标签1')).boundingBox();
  const scale = board.width / 313;
  const pointAt = (x, y) => ({ x: board.x + scale * (4 + 16 * (x - 1) + 8), y: board.y + scale * (16 * (y - 1) + 8) });

  const description = () => page.$eval('[data-name="标签1"]', (e) => e.getAttribute('aria-description'));
  const waitFor = async (what, test, ...values) => {
    try {
      await page.waitForFunction(test, { timeout: TIMEOUT, polling: 'raf' }, ...values);
    } catch {
      fail(name, `after ${done} actions: ${what} did not happen within ${TIMEOUT / 1000} s`);
    }
  };
  const click = (where) => page.mouse.click(where.x, where.y);
  const empty = await description();

  await click(at.start);
  await waitFor('the game starting', () => !document.querySelector('[data-name="按钮4"]').disabled);

  let next = 0;
  const placeAndRemove = async () => {
    const p = next;
    next = (next + 1) % 361;
    const x = (p % 19) + 1;
    const y = Math.floor(p / 19) + 1;
    // Placed at typed coordinates, taken off at a pressed point: both ways are used as often.
    await click(at.xBox);
    await page.keyboard.type(String(x));
    await click(at.yBox);
    await page.keyboard.type(String(y));
    await click(at.place);
    await waitFor(`the stone at ${x},${y}`, (before) =>
      document.querySelector('[data-name="标签1"]').getAttribute('aria-description') !== before, empty);
    const filled = pointAt(x, y);
    await click(filled);
    await waitFor(`the boxes filled from ${x},${y}`, (xs, ys) =>
      document.querySelector('[data-name="编辑框1"]').value === xs && document.querySelector('[data-name="编辑框2"]').value === ys,
      String(x), String(y));
    await click(at.remove);
    await waitFor(`the stone at ${x},${y} gone`, (before) =>
      document.querySelector('[data-name="标签1"]').getAttribute('aria-description') === before, empty);
    done += 2;
  };
  const refuse = async () => {
    await click(at.place);
    await waitFor('the message box', () => document.getElementById('message-box').open);
    await page.keyboard.press('Enter');
    // Closed for the player once its backdrop goes (the box itself stays a moment, unseen).
    await waitFor('the message box closing', () => document.getElementById('message-backdrop').hidden);
    done += 1;
  };

  const memory = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = await cdp.send('Runtime.getHeapUsage');
    const wasm = await page.evaluate(() => Module.HEAPU8.length);
    return { heap: Math.round(heap.usedSize / 1024), wasm: Math.round(wasm / 1024) };
  };

  for (let i = 0; i < settings.warmUp; i += 2) {
    await placeAndRemove();
    await refuse();
    await refuse();
  }
  const base = await memory();
  const row = (phase, actions, now) => console.log(
    `${phase.padEnd(24)}${String(actions).padStart(8)}${String(now.heap).padStart(10)}${String(now.heap - base.heap).padStart(8)}` +
    `${String(now.wasm).padStart(10)}${String(now.wasm - base.wasm).padStart(8)}`);
  console.log(`${'phase'.padEnd(24)}${'actions'.padStart(8)}${'JS kB'.padStart(10)}${'change'.padStart(8)}${'wasm kB'.padStart(10)}${'change'.padStart(8)}`);
  row('after warm-up', done, base);
  done = 0;
  for (let actions = 0; actions < settings.moves;) {
    await placeAndRemove();
    actions += 2;
    if (actions % settings.every === 0) row('placements and removals', actions, await memory());
  }
  for (let actions = 0; actions < settings.refusals;) {
    await refuse();
    actions += 1;
    if (actions % settings.every === 0) row('refused placements', actions, await memory());
  }
  console.log(`${settings.moves + settings.refusals} actions after the warm-up`);
} finally {
  await browser.close();
  server.stop();
}
