// Soak benchmark of the browser program: long use through real input in headless Chromium,
// memory as it goes. The same actions as the Linux program's soak (bench/qt/soak.py): the
// coordinates typed into the two boxes and "落子" put a stone down, a press on the board (which
// fills both boxes) and "提子" take it off again (a placement and a removal each count as one
// action); a click on "落子" with both boxes empty is a refused placement, whose message box is
// closed with Enter. Every step waits, with a time-out, for what it asks for (the board's
// description with the stone or without it, the message box open or closed), so no input is
// sent ahead of the page.
//
// It prints the memory once the page is loaded, after the warm-up (`--warm-up` actions, half
// placements and removals, half refusals) and every `--every` actions of the placement phase
// and then of the refusal phase, each after a garbage collection: the JavaScript heap in use,
// the part of it that is compiled code, the rest (the page's objects), the DOM's nodes and
// event listeners, the WebAssembly memory, with the changes since the warm-up, and the
// WebAssembly module's compiled code. Compiled code is counted apart because V8 keeps
// compiling the functions a long run makes hot, optimised, and more of them the longer it
// runs, until it has compiled them all: it levels off, and it is not what an action leaves
// behind.
//
// A benchmark: it fails when the page does not do what an action asks and, with
// --most-growth, when the page's objects (the heap less its compiled code) have grown by more
// than KB since the warm-up at any of those points, or the DOM's nodes or listeners, or the
// WebAssembly memory, have grown at all, with one line naming the figure.
//   node bench/web/soak.mjs [--site build/web/site] [--warm-up 200] [--moves 10000]
//                           [--refusals 10000] [--every 1000] [--most-growth KB]
import path from 'node:path';
import { defaultSite, fail, launch, options, serve } from './lib.mjs';

const name = 'soak';
const settings = options({ site: defaultSite, warmUp: 200, moves: 10000, refusals: 10000, every: 1000, mostGrowth: -1 });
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

  // How much of the heap is compiled code, V8's own code objects and what belongs to them, and
  // how much the WebAssembly module's compiled code takes beside the heap (V8 compiles its hot
  // functions again, optimised, as it does the page's): from a heap snapshot.
  const compiledCode = async () => {
    const chunks = [];
    const take = (event) => chunks.push(event.chunk);
    cdp.on('HeapProfiler.addHeapSnapshotChunk', take);
    await cdp.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false, captureNumericValue: false });
    cdp.off('HeapProfiler.addHeapSnapshotChunk', take);
    const snapshot = JSON.parse(chunks.join(''));
    const fields = snapshot.snapshot.meta.node_fields;
    const code = snapshot.snapshot.meta.node_types[0].indexOf('code');
    const type = fields.indexOf('type');
    const named = fields.indexOf('name');
    const size = fields.indexOf('self_size');
    const module = snapshot.strings.findIndex((text) => text.includes('(WasmNativeModule)'));
    const bytes = { js: 0, wasm: 0 };
    for (let i = 0; i < snapshot.nodes.length; i += fields.length) {
      if (snapshot.nodes[i + type] === code) bytes.js += snapshot.nodes[i + size];
      if (snapshot.nodes[i + named] === module) bytes.wasm += snapshot.nodes[i + size];
    }
    return bytes;
  };
  // Each figure after a garbage collection.
  const memory = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const code = await compiledCode();
    // The snapshot collects again before it is taken; the heap is read after that.
    const heap = await cdp.send('Runtime.getHeapUsage');
    const dom = await cdp.send('Memory.getDOMCounters');
    const wasm = await page.evaluate(() => Module.HEAPU8.length);
    const kB = (bytes) => Math.round(bytes / 1024);
    return { heap: kB(heap.usedSize), code: kB(code.js), objects: kB(heap.usedSize - code.js), nodes: dom.nodes,
             listeners: dom.jsEventListeners, wasm: kB(wasm), wasmCode: kB(code.wasm) };
  };

  const columns = [['phase', 24], ['actions', 8], ['JS kB', 8], ['change', 7], ['code kB', 9], ['objects kB', 11],
                   ['change', 7], ['nodes', 7], ['listeners', 10], ['wasm kB', 9], ['change', 7], ['wasm code kB', 14]];
  console.log(columns.map(([title, width], i) => (i === 0 ? title.padEnd(width) : title.padStart(width))).join(''));
  let base = null;
  let most = null;  // the largest growth of the page's objects, and where
  const row = (phase, actions, now) => {
    const from = base || now;
    const values = [phase, actions, now.heap, now.heap - from.heap, now.code, now.objects, now.objects - from.objects,
                    now.nodes, now.listeners, now.wasm, now.wasm - from.wasm, now.wasmCode];
    console.log(values.map((value, i) => (i === 0 ? String(value).padEnd(columns[i][1]) : String(value).padStart(columns[i][1]))).join(''));
    if (base === null) return;
    if (most === null || now.objects - base.objects > most.growth) most = { growth: now.objects - base.objects, phase, actions };
    if (settings.mostGrowth < 0) return;
    const grown = [['DOM nodes', now.nodes - base.nodes, ''], ['event listeners', now.listeners - base.listeners, ''],
                   ['WebAssembly memory', now.wasm - base.wasm, ' kB']].find(([, growth]) => growth > 0);
    if (grown) fail(name, `the ${grown[0]} grew by ${grown[1]}${grown[2]} after the warm-up (at ${phase} ${actions}): the page keeps something of every action`);
    if (now.objects - base.objects > settings.mostGrowth) {
      fail(name, `the page's objects (the JavaScript heap less its compiled code) grew by ${now.objects - base.objects} kB ` +
                 `after the warm-up (at ${phase} ${actions}), more than ${settings.mostGrowth} kB: the page keeps something of every action`);
    }
  };

  row('page loaded', 0, await memory());
  await click(at.start);
  await waitFor('the game starting', () => !document.querySelector('[data-name="按钮4"]').disabled);
  while (done < settings.warmUp) {
    await placeAndRemove();
    await refuse();
    await refuse();
  }
  base = await memory();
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
  console.log(`${settings.moves + settings.refusals} actions after the warm-up; the page's objects grew by at most ` +
              `${most ? most.growth : 0} kB since it`);
} finally {
  await browser.close();
  server.stop();
}
