// The browser program in a real browser: Debian's Chromium, headless, driven through the
// DevTools protocol by puppeteer-core (tests/web/package.json), with real input events. It plays
// the game the Wine and Linux drivers play, checks the form's pixels, the board against the
// Linux program's capture of the same game, the texts, the scaled fits, the keyboard and input
// method rules, the accessible tree and axe-core, taps on a touch screen, a pen's touches,
// the page under forced colours, and that the page stores nothing and fetches nothing but its
// own files. Closes with "N passed, N failed".
//   node tests/web/browser-test.mjs SITE_FOLDER MODULES_FOLDER [LINUX_CAPTURE.png] [OUT_FOLDER]
// LINUX_CAPTURE is the Linux window after scripts/screenshot.sh's game; OUT_FOLDER receives the
// browser's captures.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const [siteArgument, modules, linuxCapture, outFolder] = process.argv.slice(2);
const site = siteArgument ? path.resolve(siteArgument) : '';
if (!siteArgument || !modules) {
  console.error('usage: browser-test.mjs SITE_FOLDER MODULES_FOLDER [LINUX_CAPTURE.png] [OUT_FOLDER]');
  process.exit(2);
}
const require = createRequire(path.resolve(modules) + '/');
const captures = outFolder || fs.mkdtempSync(path.join(os.tmpdir(), 'qorvel-web-'));
const puppeteer = require('puppeteer-core');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// ---- Checks and their tally.
let passed = 0;
let failed = 0;
function expect(condition, what, saw = '') {
  if (condition) {
    passed += 1;
  } else {
    failed += 1;
    console.log(`FAIL ${what}${saw === '' ? '' : ` (saw: ${saw})`}`);
  }
  return condition;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- The form as the program's form description stores it: window pixels, names, captions.
const C = {
  board: 0, targetGroup: 1, boxX: 2, boxY: 3, labelX: 4, controlGroup: 5, startStop: 6, reset: 7,
  place: 8, remove: 9, credits: 10, labelY: 11, overlay: 12,
};
const kControls = [
  { name: '标签1', tag: 'DIV', rect: [7, 8, 313, 310] },
  { name: '分组框1', tag: 'FIELDSET', rect: [328, 16, 208, 136] },
  { name: '编辑框1', tag: 'INPUT', rect: [344, 56, 80, 24] },
  { name: '编辑框2', tag: 'INPUT', rect: [344, 112, 80, 24] },
  { name: '标签2', tag: 'DIV', rect: [344, 32, 48, 24] },
  { name: '分组框2', tag: 'FIELDSET', rect: [328, 232, 208, 72] },
  { name: '按钮1', tag: 'BUTTON', rect: [344, 256, 80, 32] },
  { name: '按钮3', tag: 'BUTTON', rect: [440, 256, 80, 32] },
  { name: '按钮4', tag: 'BUTTON', rect: [440, 48, 80, 32] },
  { name: '按钮5', tag: 'BUTTON', rect: [440, 104, 80, 32] },
  { name: '标签4', tag: 'DIV', rect: [336, 168, 192, 48] },
  { name: '标签5', tag: 'DIV', rect: [344, 88, 48, 24] },
  { name: '透明标签1', tag: 'DIV', rect: [10, 7, 306, 306] },
];
const kWindow = { width: 550, height: 323 };
const kTitle = 'Qorvel V1.10 - Velmar技术组';
const kNoGame = '目标位置';
const kBlackToMove = '目标位置（黑方执子）';
const kWhiteToMove = '目标位置（白方执子）';
const kNeedPoint = '请输入坐标';
const kOffBoard = '棋盘尺寸为19×19';
const kOccupied = '此处已有棋子';
const kNoStone = '此处没有棋子';

// ---- The site, served as a user serves it: scripts/serve-web, on 127.0.0.1, with the page's
// Content-Security-Policy as a header.
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const serving = spawn(path.join(root, 'scripts/serve-web'), [site, '--port', '0', '--quiet'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
const origin = await new Promise((resolve, reject) => {
  let said = '';
  serving.stdout.on('data', (chunk) => {
    said += chunk;
    const match = said.match(/ at (http:\/\/127\.0\.0\.1:\d+)\//);
    if (match) resolve(match[1]);
  });
  serving.on('exit', (code) => reject(new Error(`scripts/serve-web ended (${code}) before it served ${site}`)));
});
const served = [];

// ---- The browser: the system's Chromium, found on the PATH; nothing is downloaded.
function systemChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  console.error('browser-test: no chromium on the PATH; install it (scripts/install-deps test)');
  process.exit(1);
}
const args = ['--disable-gpu', '--disable-features=Translate', '--no-first-run', '--lang=zh-CN'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'qorvel-chromium-'));
const browser = await puppeteer.launch({ executablePath: systemChromium(), headless: true, args, userDataDir });
const started = Date.now();

const foreign = [];
// `prepare` runs on the new page before it loads (an emulation the page is to start under).
async function openPage(viewport, prepare = null) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => expect(false, 'the page runs without a script error', error.message));
  page.on('console', (message) => { if (message.type() === 'error') console.log(`console: ${message.text()}`); });
  page.on('request', (request) => {
    if (request.url().startsWith(`${origin}/`)) {
      served.push(new URL(request.url()).pathname);
    } else if (!request.url().startsWith('data:')) {
      foreign.push(request.url());
    }
  });
  page.on('console', (message) => {
    if (/Content.Security.Policy|Refused/.test(message.text())) expect(false, 'the page keeps to its Content-Security-Policy', message.text());
  });
  await page.setViewport(viewport);
  if (prepare) await prepare(page);
  await page.goto(`${origin}/`);
  await page.waitForSelector('#window:not([hidden])');
  await page.evaluate(() => document.fonts.ready);
  // Every announcement the live region is given, counted.
  await page.evaluate(() => {
    globalThis.qorvelTestSaid = 0;
    new MutationObserver((changes) => {
      for (const change of changes) globalThis.qorvelTestSaid += change.addedNodes.length;
    }).observe(document.getElementById('announcements'), { childList: true });
  });
  return page;
}

// ---- What the page shows.
const state = (page) => page.evaluate(() => {
  const control = (index) => document.getElementById(`control-${index}`);
  return {
    boxX: control(2).value, boxY: control(3).value,
    startStop: control(6).textContent, turn: control(1).querySelector('legend').textContent,
    stones: control(0).getAttribute('aria-description'),
    enabled: [2, 3, 6, 7, 8, 9].map((index) => !control(index).disabled),
    // A closed box stays a moment in the page, unseen and taking nothing (page.js).
    boxOpen: document.getElementById('message-box').open &&
             !document.getElementById('message-box').classList.contains('leaving'),
    focus: document.activeElement ? document.activeElement.id : '',
    said: [...document.querySelectorAll('#announcements p')].map((p) => p.textContent).join('|'),
    saidCount: globalThis.qorvelTestSaid,
    status: document.getElementById('status').getAttribute('aria-label'),
  };
});

async function windowBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('window').getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 550 };
  });
}

// A left click at window pixel (x, y), in the middle of that pixel.
async function clickAt(page, x, y) {
  const w = await windowBox(page);
  await page.mouse.click(w.left + (x + 0.5) * w.scale, w.top + (y + 0.5) * w.scale);
  await settle(page);
}

// The program has taken every queued event when a round trip through the page's frame is done.
async function settle(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
}

async function clickControl(page, index) {
  const [x, y, width, height] = kControls[index].rect;
  await clickAt(page, x + Math.floor(width / 2), y + Math.floor(height / 2));
}

// The board point (column, row) as scripts/screenshot.sh and tests/lib.sh's click_point press it.
const pointPixel = (column, row) => [16 * column + 1, 16 * row - 2];
async function pressPoint(page, column, row) {
  await sleep(550);  // apart in time, so that no two presses make a double-click
  await clickAt(page, ...pointPixel(column, row));
}

// Empties a box as a user does, with the keys, so that the program sees it.
async function clearBox(page, index) {
  await page.evaluate((id) => document.getElementById(id).focus(), `control-${index}`);
  await page.keyboard.press('End');
  for (let i = 0; i < 4; ++i) await page.keyboard.press('Backspace');
  await settle(page);
}

async function typeInto(page, index, text) {
  await clickControl(page, index);
  await clearBox(page, index);
  await page.keyboard.type(text);
  await settle(page);
}

async function expectMessage(page, clickIndex, message) {
  const before = await state(page);
  await clickControl(page, clickIndex);
  // The box opens a frame after the press, once the focus has left the window.
  await page.waitForFunction(() => document.getElementById('message-box').open, { timeout: 2000 }).catch(() => {});
  const box = await page.evaluate(() => {
    const dialog = document.getElementById('message-box');
    return { open: dialog.open, caption: document.getElementById('message-caption').textContent,
             text: document.getElementById('message-text').textContent,
             buttons: [...dialog.querySelectorAll('#message-buttons button')].map((b) => b.textContent),
             icon: !document.getElementById('message-icon').hidden &&
                   document.getElementById('message-icon').complete &&
                   document.getElementById('message-icon').naturalWidth > 0,
             backdrop: !document.getElementById('message-backdrop').hidden,
             focus: document.activeElement.textContent };
  });
  if (!expect(box.open && box.backdrop, `message box "${message}" opens, over a backdrop`)) return;
  expect(box.caption === 'Velmar', 'message box caption "Velmar"', box.caption);
  expect(box.text === message, `message box text "${message}"`, box.text);
  expect(box.buttons.length === 1 && box.buttons[0] === '确定', 'message box has one button, 确定', box.buttons.join(','));
  expect(box.icon, 'message box shows the exclamation icon');
  expect(box.focus === '确定', 'the box\'s button has the focus', box.focus);
  // Nothing else responds while it is open: a click on 开始 and a key change nothing.
  await clickControl(page, C.startStop);
  await page.keyboard.press('Tab');
  const during = await state(page);
  expect(during.boxOpen && during.startStop === before.startStop && during.turn === before.turn,
         `a click on the window while "${message}" is open does nothing`, JSON.stringify(during));
  expect(await page.evaluate(() => document.activeElement.parentElement.id === 'message-buttons'),
         `Tab keeps the focus in the box while "${message}" is open`);
  const buttonAt = await page.evaluate(() => {
    const r = document.querySelector('#message-buttons button').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  await page.mouse.click(...buttonAt);
  await page.waitForFunction(() => document.getElementById('message-backdrop').hidden, { timeout: 2000 }).catch(() => {});
  await settle(page);
  const after = await state(page);
  expect(!after.boxOpen, 'the box closes on 确定');
  expect(after.focus === `control-${clickIndex}`, 'the focus goes back where it was', after.focus);
  expect(after.stones === before.stones && after.turn === before.turn && after.boxX === before.boxX &&
         after.boxY === before.boxY, `"${message}" changes nothing`);
  expect(after.saidCount === before.saidCount, `"${message}" is said by its box alone, no announcement`,
         after.saidCount - before.saidCount);
}

async function expectTabCycle(page, cycle, when) {
  await page.evaluate((id) => document.getElementById(id).focus(), `control-${cycle[0]}`);
  for (const [direction, order] of [['Tab', [...cycle.slice(1), cycle[0]]], ['Shift+Tab', [...cycle].reverse()]]) {
    const seen = [];
    for (let i = 0; i < order.length; ++i) {
      if (direction === 'Tab') {
        await page.keyboard.press('Tab');
      } else {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      }
      seen.push((await state(page)).focus);
    }
    const wanted = order.map((index) => `control-${index}`);
    expect(seen.join() === wanted.join(), `${direction} order ${when}`, seen.join());
  }
}

// ---- PNG, read and written here, so that the pixel checks need no other package.
function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  let colourType = 0;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0) throw new Error(`${file}: only 8-bit, non-interlaced PNG`);
    }
    if (type === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colourType];
  if (!channels) throw new Error(`${file}: palette PNG not read`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a);
      const pb = Math.abs(p - b);
      const pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      line[x] = (line[x] + [0, a, b, (a + b) >> 1, paeth][filter]) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) rgb[(y * width + x) * 3 + k] = line[x * channels + (channels < 3 ? 0 : k)];
    }
    previous = line;
  }
  return { width, height, rgb };
}

function pixelsOf(png, x, y, width, height) {
  const out = Buffer.alloc(width * height * 3);
  for (let row = 0; row < height; ++row) {
    png.rgb.copy(out, row * width * 3, ((y + row) * png.width + x) * 3, ((y + row) * png.width + x + width) * 3);
  }
  return out;
}

async function capture(page, name) {
  const file = path.join(captures, name);
  await page.screenshot({ path: file });
  return file;
}

// ---- The game, as the Wine and Linux drivers play it.
async function game() {
  const page = await openPage({ width: kWindow.width, height: kWindow.height, deviceScaleFactor: 1 });
  const start = await state(page);
  expect((await page.title()) === kTitle, 'the page title is the window title', await page.title());
  const geometry = await page.evaluate(() => {
    const w = document.getElementById('window').getBoundingClientRect();
    return [...Array(13).keys()].map((index) => {
      const element = document.getElementById(`control-${index}`);
      const r = element.getBoundingClientRect();
      return { tag: element.tagName, name: element.dataset.name, rect: [r.left - w.left, r.top - w.top, r.width, r.height],
               visible: element.checkVisibility() };
    });
  });
  kControls.forEach((control, index) => {
    const g = geometry[index];
    expect(g.name === control.name && g.tag === control.tag, `${control.name} is a <${control.tag.toLowerCase()}>`, `${g.name} ${g.tag}`);
    expect(g.rect.join() === control.rect.join(), `${control.name} at its window pixels ${control.rect.join(',')}`, g.rect.join());
    expect(g.visible, `${control.name} shown`);
  });
  expect(start.startStop === '开始' && start.turn === kNoGame, 'at start 按钮1 reads 开始 and the group 目标位置',
         `${start.startStop} ${start.turn}`);
  expect(start.enabled.join() === 'false,false,true,true,false,false', 'enabled states at start', start.enabled.join());
  expect(start.focus === `control-${C.startStop}`, 'the first tab stop has the focus at start', start.focus);
  expect(start.stones === '空棋盘', 'the board describes itself as 空棋盘', start.stones);
  const scrolls = await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight ||
                                            document.scrollingElement.scrollWidth > innerWidth);
  expect(!scrolls, 'the page does not scroll at 550x323');
  await expectAccessibleTree(page, '空棋盘', kNoGame, 'at start');
  await expectAxe(page, 'at start');
  await expectTextsWhole(page, 'at 550x323');
  await capture(page, 'web-start.png');

  // The keyboard with no game: Tab order, Enter does nothing, Space starts and stops.
  await expectTabCycle(page, [C.startStop, C.reset], 'with no game');
  await page.evaluate(() => document.getElementById('control-6').focus());
  await page.keyboard.press('Enter');
  await settle(page);
  expect((await state(page)).startStop === '开始' && !(await state(page)).boxOpen, 'Enter on the focused 按钮1 presses nothing');
  const saidBefore = (await state(page)).saidCount;
  await page.keyboard.press('Space');
  await settle(page);
  let now = await state(page);
  expect(now.saidCount === saidBefore + 1, 'one announcement for the start', now.saidCount - saidBefore);
  expect(now.startStop === '停止' && now.turn === kBlackToMove, 'Space on the focused 按钮1 starts a game', now.startStop);
  expect(now.said === '对局开始，黑方执子', 'the start is said once', now.said);
  await page.keyboard.press('Space');
  await settle(page);
  now = await state(page);
  expect(now.startStop === '开始' && now.said === '对局停止', 'Space again stops it, and that is said', now.said);

  // A press with no game fills nothing.
  await clickAt(page, 100, 100);
  now = await state(page);
  expect(now.boxX === '' && now.boxY === '', 'a press on the board with no game leaves the boxes empty');

  await clickControl(page, C.startStop);
  now = await state(page);
  expect(now.startStop === '停止' && now.turn === kBlackToMove, 'a click on 开始 starts a game, black first');
  expect(now.enabled.join() === 'true,true,true,false,true,true', 'enabled states during a game', now.enabled.join());
  await expectAccessibleTree(page, '空棋盘', kBlackToMove, 'during a game');

  // Typing, by the rules of the boxes.
  await clickControl(page, C.boxX);
  expect((await state(page)).focus === `control-${C.boxX}`, 'a click on 编辑框1 gives it the focus');
  for (const [keys, wanted, what] of [
    ['a+1', '1', '"a" and "+" refused, "1" accepted'], ['9', '19', '"9" accepted as the second character'],
    ['5', '19', 'a third character refused']]) {
    await page.keyboard.type(keys);
    await settle(page);
    now = await state(page);
    expect(now.boxX === wanted, `typing: ${what}`, now.boxX);
  }
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('-7');
  expect((await state(page)).boxX === '-7', 'typing: "-" accepted', (await state(page)).boxX);
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  expect((await state(page)).boxX === '', 'Backspace passes the rule');
  await inputMethodRules(page);
  await pastingRules(page);

  // Playing by typing, with every message box.
  await typeInto(page, C.boxX, '');
  await typeInto(page, C.boxY, '');
  await expectMessage(page, C.place, kNeedPoint);
  await typeInto(page, C.boxX, '3');
  await expectMessage(page, C.place, kNeedPoint);
  await typeInto(page, C.boxY, '4');
  await clickControl(page, C.place);
  now = await state(page);
  expect(now.stones === '黑 3,4', '落子 puts a black stone at (3,4)', now.stones);
  expect(now.turn === kWhiteToMove, 'the turn passes to white', now.turn);
  expect(now.boxX === '' && now.boxY === '', 'the boxes are emptied after placing');
  expect(now.said === '黑 3,4，白方执子', 'the move is said', now.said);
  expect(now.status === '黑 3,4，白方执子', 'the window\'s status holds the move with the side to move', now.status);
  await expectAccessibleTree(page, '黑 3,4', kWhiteToMove, 'after the black stone at (3,4)');
  await typeInto(page, C.boxX, '3');
  await typeInto(page, C.boxY, '4');
  await expectMessage(page, C.place, kOccupied);
  await clickControl(page, C.remove);
  now = await state(page);
  expect(now.stones === '空棋盘' && now.turn === kWhiteToMove, '提子 takes the stone off and keeps the turn', now.stones);
  expect(now.said === '黑 3,4 已提走', 'the removal is said', now.said);
  expect(now.status === '黑 3,4 已提走，白方执子', 'the window\'s status adds the side to move to the removal', now.status);
  await typeInto(page, C.boxX, '3');
  await typeInto(page, C.boxY, '4');
  await expectMessage(page, C.remove, kNoStone);
  await typeInto(page, C.boxX, '20');
  await typeInto(page, C.boxY, '1');
  await expectMessage(page, C.place, kOffBoard);
  await typeInto(page, C.boxX, '0');
  await expectMessage(page, C.remove, kOffBoard);

  // Playing by pressing the board: the press bands of the Linux and Windows programs.
  for (const [what, x, y, wantX, wantY] of [
    ['centre of the cell of (5,6)', 16 * 5 - 8 + 2, 16 * 6 - 8 + 2, '5', '6'], ['overlay corner (0,0)', 0, 0, '1', '1'],
    ['bottom-right pixel of the cell of (1,1)', 16, 16, '2', '2'], ['overlay\'s last pixel (305,305)', 305, 305, '19', '19'],
    ['first pixel of column 19 (288,150)', 288, 150, '19', '10']]) {
    await sleep(550);
    await clickAt(page, 10 + x, 7 + y);
    now = await state(page);
    expect(now.boxX === wantX && now.boxY === wantY, `press at ${what} gives (${wantX},${wantY})`, `${now.boxX},${now.boxY}`);
  }
  await sleep(550);
  await clickAt(page, 8, 150);
  now = await state(page);
  expect(now.boxX === '19' && now.boxY === '10', 'a press left of the overlay changes nothing', `${now.boxX},${now.boxY}`);
  // A double-click: the first press picks column 1, the second runs nothing.
  await sleep(550);
  const w = await windowBox(page);
  await page.mouse.click(w.left + 10 + 15.5, w.top + 7 + 40.5);
  await page.mouse.move(w.left + 10 + 16.5, w.top + 7 + 40.5);
  await page.mouse.down({ clickCount: 2 });
  await page.mouse.up({ clickCount: 2 });
  await settle(page);
  now = await state(page);
  expect(now.boxX === '1' && now.boxY === '3', 'double-click: the first press picks (1,3), the second runs nothing',
         `${now.boxX},${now.boxY}`);
  await sleep(550);
  await clickAt(page, 10 + 16, 7 + 40);
  now = await state(page);
  expect(now.boxX === '2', 'a slow second press picks column 2', now.boxX);

  // Stop and reset.
  await clickControl(page, C.startStop);
  now = await state(page);
  expect(now.startStop === '开始' && now.turn === kNoGame && now.boxX === '' && now.boxY === '',
         'stopping clears the turn and the boxes');
  expect(now.enabled.join() === 'false,false,true,true,false,false', 'enabled states after stopping', now.enabled.join());
  await clickControl(page, C.reset);
  now = await state(page);
  expect(now.stones === '空棋盘' && now.said === '棋盘：空棋盘', '重置 empties the board, and says so', now.said);

  // The game scripts/screenshot.sh plays on the Linux program, and the board's pixels.
  await clickControl(page, C.startStop);
  await expectTabCycle(page, [C.boxX, C.boxY, C.startStop, C.place, C.remove], 'during a game');
  for (const [x, y] of [[4, 4], [16, 16], [16, 4], [4, 16], [10, 10], [11, 10], [10, 11], [9, 12], [12, 11]]) {
    await pressPoint(page, x, y);
    await clickAt(page, 480, 64);
  }
  await pressPoint(page, 11, 12);
  now = await state(page);
  expect(now.stones === '黑 4,4；白 16,4；黑 10,10；白 11,10；黑 9,12；白 16,16；黑 4,16；黑 10,11；白 12,11' ||
         now.stones.split('；').length === 9, 'the game\'s nine stones are on the board', now.stones);
  const webGame = readPng(await capture(page, 'web-game.png'));
  if (linuxCapture) {
    const linux = readPng(linuxCapture);
    const [x, y, width, height] = kControls[C.board].rect;
    const ours = pixelsOf(webGame, x, y, width, height);
    const theirs = pixelsOf(linux, x, y, width, height);
    let differing = 0;
    for (let i = 0; i < ours.length; i += 3) if (ours.compare(theirs, i, i + 3, i, i + 3) !== 0) differing += 1;
    expect(linux.width === kWindow.width && linux.height === kWindow.height, 'the Linux capture is the 550x323 window',
           `${linux.width}x${linux.height}`);
    expect(differing === 0, 'the board at scale 1 is the Linux program\'s, pixel for pixel', `${differing} pixels differ`);
  }
  expect(now.boxX === '11' && now.boxY === '12', 'the last press shows (11,12) in the boxes', `${now.boxX},${now.boxY}`);

  // Esc: modified, nothing; alone, the window goes and a line says so.
  await clickControl(page, C.boxX);
  for (const modifier of ['Shift', 'Control']) {
    await page.keyboard.down(modifier);
    await page.keyboard.press('Escape');
    await page.keyboard.up(modifier);
    await settle(page);
    expect(await page.$('#window') !== null, `${modifier}+Esc does not close the window`);
  }
  await page.keyboard.press('Escape');
  // The window stays a moment, unseen, after the focus has gone to the line (page.js).
  await page.waitForFunction(() => document.getElementById('window') === null, { timeout: 3000 }).catch(() => {});
  const closed = await page.evaluate(() => ({
    window: document.getElementById('window') !== null,
    line: document.getElementById('closed') ? document.getElementById('closed').textContent : '',
    link: document.querySelector('#closed a') ? new URL(document.querySelector('#closed a').href).pathname : '',
  }));
  expect(!closed.window && closed.line.startsWith('棋盘已关闭'), 'Esc closes the board; one line says so', closed.line);
  expect(closed.link === '/', 'the line links to the page again', closed.link);
  await page.click('#closed a');
  await page.waitForSelector('#window:not([hidden])');
  now = await state(page);
  expect(now.stones === '空棋盘' && now.startStop === '开始', 'the link opens a fresh board');
  await expectNothingStored(page);
  await page.close();
}

async function inputMethodRules(page) {
  const cdp = await page.createCDPSession();
  await clearBox(page, C.boxX);
  await cdp.send('Input.insertText', { text: '4x2' });
  await settle(page);
  let now = await state(page);
  expect(now.boxX === '42', 'an input method\'s commit of "4x2" gives "42"', now.boxX);
  await clearBox(page, C.boxX);
  await cdp.send('Input.imeSetComposition', { text: '4x', selectionStart: 2, selectionEnd: 2 });
  await cdp.send('Input.imeSetComposition', { text: '4x2', selectionStart: 3, selectionEnd: 3 });
  await cdp.send('Input.insertText', { text: '4x2' });
  await settle(page);
  now = await state(page);
  expect(now.boxX === '42', 'a composition committed as "4x2" gives "42"', now.boxX);
  await clearBox(page, C.boxX);
  await cdp.send('Input.insertText', { text: '１２' });
  await settle(page);
  now = await state(page);
  expect(now.boxX === '', 'full-width digits are no digits the box takes', now.boxX);
  await clearBox(page, C.boxX);
  await cdp.detach();
}

async function pastingRules(page) {
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  for (const [text, wanted, what] of [
    ['12345', '12', 'digits cut to two bytes'], ['中文', '中', 'one two-byte character fills the box'],
    ['a中', 'a', 'a letter and a two-byte character: only the letter fits'], ['1\r\n2', '1', 'the first line only']]) {
    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await clearBox(page, C.boxY);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyV', { commands: ['paste'] });
    await page.keyboard.up('Control');
    await settle(page);
    const now = await state(page);
    expect(now.boxY === wanted, `paste: ${what}`, now.boxY);
  }
  await clearBox(page, C.boxY);
}

// ---- The accessible tree as Chromium gives it to a screen reader.
async function expectAccessibleTree(page, stones, turnCaption, when) {
  const inGame = turnCaption !== kNoGame;
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  // The transparent label's own node, found from its element.
  const { root: document } = await cdp.send('DOM.getDocument', { depth: 0 });
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: document.nodeId, selector: `#control-${C.overlay}` });
  const { nodes: overlayNodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
  await cdp.detach();
  const value = (node, key) => (node[key] ? node[key].value : '');
  const property = (node, name) => {
    const found = (node.properties || []).find((p) => p.name === name);
    return found ? found.value.value : undefined;
  };
  const shown = nodes.filter((node) => !node.ignored);
  const find = (role, name) => shown.find((node) => value(node, 'role') === role && value(node, 'name') === name);
  const turn = turnCaption;
  const described = (node) => value(node, 'description');
  const board = find('image', '棋盘');
  expect(board !== undefined, `the board is an image named 棋盘 ${when}`);
  if (board) expect(described(board) === stones, `the board's description ${when}`, described(board));
  for (const [role, name, disabled, description] of [
    ['textbox', '横坐标', !inGame, ''], ['textbox', '纵坐标', !inGame, ''],
    ['button', inGame ? '停止' : '开始', false, ''], ['button', '重置', inGame, ''],
    ['button', '落子', !inGame, ''], ['button', '提子', !inGame, ''],
    ['group', turn, false, ''], ['group', '控制', false, ''],
    ['StaticText', '横坐标', false, ''], ['StaticText', '纵坐标', false, '']]) {
    const node = find(role, name);
    if (!expect(node !== undefined, `${role} "${name}" in the accessible tree ${when}`)) continue;
    expect((property(node, 'disabled') === true) === disabled, `${role} "${name}" ${disabled ? 'disabled' : 'enabled'} ${when}`);
    expect(described(node) === description, `${role} "${name}" described as "${description}" ${when}`, described(node));
  }
  const credits = shown.filter((node) => value(node, 'role') === 'StaticText' && /制作|作者|电话/.test(value(node, 'name')));
  expect(credits.length === 3, `the credits are three lines of text ${when}`, credits.map((n) => value(n, 'name')).join('|'));
  expect(overlayNodes.length > 0 && overlayNodes.every((node) => node.ignored), `the transparent label is presented to nobody ${when}`,
         overlayNodes.map((node) => `${value(node, 'role')} ${node.ignored ? 'ignored' : 'shown'}`).join(', '));
  const live = shown.find((node) => property(node, 'live') === 'polite');
  expect(live !== undefined, `a polite live region says the announcements ${when}`);
  const status = nodes.find((node) => value(node, 'role') === 'status');
  expect(status !== undefined && property(status, 'live') !== 'polite' && property(status, 'live') !== 'assertive',
         `the window's status is a status that says nothing itself ${when}`, status ? String(property(status, 'live')) : 'none');
}

async function expectAxe(page, when) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => globalThis.axe.run(document));
  expect(result.violations.length === 0, `axe-core finds no violation ${when}`,
         result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`).join('; '));
}

// Every text lies whole inside its control: no run, caption or legend cut by its box.
async function expectTextsWhole(page, when) {
  const cut = await page.evaluate(() => {
    const problems = [];
    const inside = (inner, outer) => inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5 &&
                                     inner.top >= outer.top - 0.5 && inner.bottom <= outer.bottom + 0.5;
    for (const element of document.querySelectorAll('.control')) {
      const box = element.getBoundingClientRect();
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.textContent.trim() === '') continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        for (const r of range.getClientRects()) {
          if (!inside(r, box)) problems.push(`${element.dataset.name}: "${node.textContent}"`);
        }
      }
      if (element.tagName === 'BUTTON' && element.scrollHeight > element.clientHeight + 1) {
        problems.push(`${element.dataset.name} overflows`);
      }
    }
    return problems;
  });
  expect(cut.length === 0, `every text whole ${when}`, cut.join('; '));
}

async function expectNothingStored(page) {
  const cdp = await page.createCDPSession();
  const { cookies } = await cdp.send('Network.getAllCookies');
  await cdp.detach();
  const stored = await page.evaluate(async () => ({
    local: localStorage.length, session: sessionStorage.length,
    databases: (await indexedDB.databases()).length, caches: (await caches.keys()).length,
  }));
  expect(cookies.length === 0 && stored.local === 0 && stored.session === 0 && stored.databases === 0 && stored.caches === 0,
         'nothing is stored: no cookie, storage, database or cache', JSON.stringify({ cookies: cookies.length, ...stored }));
}

// The screen's pixels over the board are the canvas's own: nothing stretched, smoothed or
// recoloured. The screen is captured to `name`.
async function expectBoardOnScreen(page, name, when) {
  const shot = await page.screenshot({ encoding: 'binary', captureBeyondViewport: false });
  const file = path.join(captures, name);
  fs.writeFileSync(file, shot);
  const screen = readPng(file);
  const drawn = await page.evaluate(() => {
    const canvas = document.querySelector('canvas[data-label="control-0"]');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const c = canvas.getBoundingClientRect();
    return { data: Array.from(data), width: canvas.width, height: canvas.height,
             left: Math.round(c.left * devicePixelRatio), top: Math.round(c.top * devicePixelRatio) };
  });
  let differing = 0;
  let first = '';
  for (let y = 0; y < drawn.height; ++y) {
    for (let x = 0; x < drawn.width; ++x) {
      const s = ((drawn.top + y) * screen.width + drawn.left + x) * 3;
      const d = (y * drawn.width + x) * 4;
      if (screen.rgb[s] !== drawn.data[d] || screen.rgb[s + 1] !== drawn.data[d + 1] || screen.rgb[s + 2] !== drawn.data[d + 2]) {
        if (differing === 0) first = `first at (${x},${y}): ${screen.rgb[s]} on screen, ${drawn.data[d]} drawn`;
        differing += 1;
      }
    }
  }
  expect(differing === 0, `the board on screen is the drawn pixels, crisp, ${when}`, `${differing} pixels differ, ${first}`);
}

// ---- Fits: the whole window, scaled evenly, no scrolling, the board crisp at each ratio.
async function fits() {
  const cases = [];
  for (const [width, height] of [[360, 640], [640, 360], [768, 1024], [1024, 768]]) {
    for (const ratio of [1, 1.5, 2, 3]) cases.push({ width, height, deviceScaleFactor: ratio });
  }
  cases.push({ width: 550, height: 323, deviceScaleFactor: 2 });
  for (const viewport of cases) {
    const page = await openPage(viewport);
    const when = `at ${viewport.width}x${viewport.height}, ratio ${viewport.deviceScaleFactor}`;
    const fit = await page.evaluate(() => {
      const w = document.getElementById('window').getBoundingClientRect();
      const scale = w.width / 550;
      const bad = [];
      const expected = { 'control-0': [7, 8, 313, 310], 'control-6': [344, 256, 80, 32], 'control-12': [10, 7, 306, 306] };
      for (const [id, [x, y, width, height]] of Object.entries(expected)) {
        const r = document.getElementById(id).getBoundingClientRect();
        const off = [r.left - w.left - x * scale, r.top - w.top - y * scale, r.width - width * scale, r.height - height * scale];
        if (off.some((d) => Math.abs(d) > 0.05)) bad.push(`${id} ${off.map((d) => d.toFixed(2)).join(',')}`);
      }
      const canvas = document.querySelector('canvas[data-label="control-0"]');
      const c = canvas.getBoundingClientRect();
      const ratio = devicePixelRatio;
      return {
        scale, bad, heightScale: w.height / 323,
        inside: w.left >= 0 && w.top >= 0 && w.right <= innerWidth + 0.01 && w.bottom <= innerHeight + 0.01,
        fills: Math.max(w.width / innerWidth, w.height / innerHeight),
        scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
        backing: [canvas.width, canvas.height], cssDevice: [c.width * ratio, c.height * ratio],
        origin: [c.left * ratio, c.top * ratio],
        cell: Math.round(16 * scale * ratio * 1000) / 1000,
      };
    });
    expect(fit.inside && !fit.scrolls, `the whole window fits, no scrolling, ${when}`);
    expect(Math.abs(fit.scale - fit.heightScale) < 1e-4 && fit.bad.length === 0, `scaled evenly ${when}`, fit.bad.join('; '));
    expect(fit.fills > 0.9, `the window fills the viewport's narrower side ${when}`, fit.fills.toFixed(3));
    expect(Math.abs(fit.cell - Math.round(fit.cell)) < 0.01, `a board cell is whole device pixels ${when}`, fit.cell);
    expect(fit.backing.every((v, i) => Math.abs(v - fit.cssDevice[i]) < 0.01) &&
           fit.origin.every((v) => Math.abs(v - Math.round(v)) < 0.01),
           `the board canvas lies on the screen's device pixels ${when}`, `${fit.backing} ${fit.cssDevice} ${fit.origin}`);
    await expectBoardOnScreen(page, `web-fit-${viewport.width}x${viewport.height}@${viewport.deviceScaleFactor}.png`, when);
    await expectTextsWhole(page, when);
    await page.close();
  }
}

// ---- Taps on a touch screen: a tap fills the boxes, a double tap is a double-click.
async function taps() {
  const page = await openPage({ width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const w = await windowBox(page);
  const at = (x, y) => [w.left + (x + 0.5) * w.scale, w.top + (y + 0.5) * w.scale];
  const tap = async (x, y) => {
    await page.touchscreen.tap(...at(x, y));
    await settle(page);
  };
  await tap(384, 272);  // 按钮1
  let now = await state(page);
  expect(now.startStop === '停止', 'a tap on 开始 starts a game', now.startStop);
  await sleep(550);
  await tap(...pointPixel(7, 8));
  now = await state(page);
  expect(now.boxX === '7' && now.boxY === '8', 'a tap on the board fills the boxes with (7,8)', `${now.boxX},${now.boxY}`);
  await tap(480, 64);  // 按钮4
  now = await state(page);
  expect(now.stones === '黑 7,8', 'a tap on 落子 places the stone', now.stones);
  await sleep(550);
  // The two taps of a double tap go one right after the other, well inside the double-click time.
  await page.touchscreen.tap(...at(10 + 15, 7 + 40));
  await tap(10 + 17, 7 + 40);
  now = await state(page);
  expect(now.boxX === '1' && now.boxY === '3', 'a double tap: the second tap runs nothing', `${now.boxX},${now.boxY}`);
  await page.close();
}

// ---- A pen: its touch presses as the left button does, its double tap is a double-click, and
// neither its hovering nor its barrel button presses anything. Sent as the pen events Chromium
// takes from a tablet, through the DevTools protocol.
async function pen() {
  const page = await openPage({ width: kWindow.width, height: kWindow.height, deviceScaleFactor: 1 });
  await page.evaluate(() => {
    globalThis.qorvelTestPointers = [];
    document.addEventListener('pointerdown', (event) => qorvelTestPointers.push(event.pointerType), true);
  });
  const cdp = await page.createCDPSession();
  const w = await windowBox(page);
  const send = (type, x, y, fields) => cdp.send('Input.dispatchMouseEvent', {
    type, x: w.left + (x + 0.5) * w.scale, y: w.top + (y + 0.5) * w.scale, pointerType: 'pen', ...fields });
  const hover = async (x, y) => {
    await send('mouseMoved', x, y, { button: 'none', buttons: 0 });
    await settle(page);
  };
  // The tip down and up (button 'left'), or the barrel button held as it touches ('right').
  const touch = async (x, y, { clickCount = 1, button = 'left' } = {}) => {
    const held = button === 'left' ? 1 : 2;
    await send('mouseMoved', x, y, { button: 'none', buttons: 0 });
    await send('mousePressed', x, y, { button, buttons: held, clickCount, force: 0.5 });
    await send('mouseReleased', x, y, { button, buttons: 0, clickCount });
    await settle(page);
  };
  const centre = (index) => {
    const [x, y, width, height] = kControls[index].rect;
    return [x + Math.floor(width / 2), y + Math.floor(height / 2)];
  };
  await touch(...centre(C.startStop));
  let now = await state(page);
  expect(now.startStop === '停止', 'a pen touch on 开始 starts a game', now.startStop);
  await sleep(550);
  await hover(...pointPixel(5, 5));
  now = await state(page);
  expect(now.boxX === '' && now.boxY === '', 'a pen hovering over the board presses nothing', `${now.boxX},${now.boxY}`);
  await touch(...pointPixel(7, 8));
  now = await state(page);
  expect(now.boxX === '7' && now.boxY === '8', 'a pen touch on the board fills the boxes with (7,8)', `${now.boxX},${now.boxY}`);
  await sleep(550);
  await touch(...pointPixel(9, 9), { button: 'right' });
  now = await state(page);
  expect(now.boxX === '7' && now.boxY === '8', 'a pen touch with its barrel button held fills nothing, as a right press',
         `${now.boxX},${now.boxY}`);
  await touch(...centre(C.place));
  now = await state(page);
  expect(now.stones === '黑 7,8', 'a pen touch on 落子 places the stone', now.stones);
  // A double tap: two touches within the double-click time and distance; then one apart in time.
  await sleep(550);
  await touch(10 + 15, 7 + 40);
  await touch(10 + 17, 7 + 40, { clickCount: 2 });
  now = await state(page);
  expect(now.boxX === '1' && now.boxY === '3', 'a pen double tap: the first touch picks (1,3), the second runs nothing',
         `${now.boxX},${now.boxY}`);
  await sleep(550);
  await touch(10 + 17, 7 + 40);
  now = await state(page);
  expect(now.boxX === '2' && now.boxY === '3', 'a pen touch apart in time from the last picks (2,3)', `${now.boxX},${now.boxY}`);
  const kinds = await page.evaluate(() => qorvelTestPointers);
  expect(kinds.length === 7 && kinds.every((kind) => kind === 'pen'), 'every press came to the page as a pen\'s', kinds.join(','));
  await cdp.detach();
  await page.close();
}

// ---- Forced colours (a high-contrast theme): the controls take the system's colours, the
// board is drawn in them as on the desktop under high contrast, and nothing vanishes.
const forcedColours = (scheme) => [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: scheme }];
// Through the protocol: puppeteer's own emulation knows no forced colours. The session is
// kept, as its emulation ends with it.
async function emulateMedia(page, features) {
  if (!page.qorvelMedia) page.qorvelMedia = await page.createCDPSession();
  await page.qorvelMedia.send('Emulation.setEmulatedMedia', { features });
}

// Each text, frame and focus ring against what lies beneath it, as the page shows them.
const coloursShown = (page) => page.evaluate(() => {
  // [r, g, b], or [r, g, b, alpha] where the colour has an alpha.
  const rgb = (text) => (/rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)/.exec(text) || []).slice(1)
    .filter((part) => part !== undefined).map(Number);
  const luminance = ([r, g, b]) => {
    const linear = (c) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const contrast = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  // What lies beneath an element: the first ground of it or its parents that is not
  // transparent, or the window's face beneath the window.
  const ground = (element) => {
    for (let at = element; at && at.id !== 'window'; at = at.parentElement) {
      const colour = rgb(getComputedStyle(at).backgroundColor);
      if (colour.length === 3 || colour[3] > 0) return colour.slice(0, 3);
    }
    return rgb(getComputedStyle(document.querySelector('.window-face')).backgroundColor).slice(0, 3);
  };
  const system = (name) => {
    const probe = document.createElement('span');
    probe.style.color = name;
    document.body.append(probe);
    const colour = rgb(getComputedStyle(probe).color);
    probe.remove();
    return colour;
  };
  const texts = [];
  for (const element of document.querySelectorAll('.control, .control *, #message-box *')) {
    const own = element.tagName === 'INPUT' ? element.value : [...element.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE)
      .map((n) => n.textContent).join('').trim();
    if (own === '' && element.tagName !== 'INPUT') continue;
    if (!element.checkVisibility()) continue;
    const ink = rgb(getComputedStyle(element).color);
    texts.push({ text: own || element.dataset.name, contrast: contrast(ink, ground(element)) });
  }
  const frames = [...document.querySelectorAll('fieldset .frame')].map((frame) =>
    contrast(rgb(getComputedStyle(frame).borderTopColor), ground(frame.parentElement)));
  const focused = document.activeElement;
  const ring = getComputedStyle(focused);
  return {
    forced: matchMedia('(forced-colors: active)').matches,
    texts, frames,
    ring: { style: ring.outlineStyle, width: parseFloat(ring.outlineWidth), contrast: contrast(rgb(ring.outlineColor), ground(focused)) },
    enabledInk: getComputedStyle(document.getElementById('control-6')).color,
    disabledInk: getComputedStyle(document.getElementById('control-8')).color,
    face: system('ButtonFace'), text: system('CanvasText'), grayText: rgb(getComputedStyle(document.getElementById('control-8')).color),
    systemGrayText: system('GrayText'),
  };
});

// The board's canvas: how many of its pixels are each colour, and the mean lightness of the
// cell of point (column, row), at a pixel ratio of 1.
const boardPixels = (page, cells = []) => page.evaluate((points) => {
  const canvas = document.querySelector('canvas[data-label="control-0"]');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const counts = new Map();
  for (let i = 0; i < data.length; i += 4) {
    const key = `${data[i]},${data[i + 1]},${data[i + 2]}`;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const lightness = points.map(([column, row]) => {
    let sum = 0;
    for (let y = 16 * (row - 1); y < 16 * row; ++y) {
      for (let x = 4 + 16 * (column - 1); x < 4 + 16 * column; ++x) {
        const at = (y * canvas.width + x) * 4;
        sum += data[at] + data[at + 1] + data[at + 2];
      }
    }
    return sum / (16 * 16 * 3);
  });
  return { counts: [...counts].sort((a, b) => b[1] - a[1]), lightness, pixels: Array.from(data) };
}, cells);

async function forcedColoursShown() {
  for (const scheme of ['light', 'dark']) {
    const when = `under forced colours, ${scheme}`;
    const page = await openPage({ width: kWindow.width, height: kWindow.height, deviceScaleFactor: 1 },
                                (fresh) => emulateMedia(fresh, forcedColours(scheme)));
    let shown = await coloursShown(page);
    if (!expect(shown.forced, `the page is shown with forced colours, ${scheme}`)) {
      await page.close();
      continue;
    }
    await expectTextsWhole(page, when);
    await expectAxe(page, when);
    // A game with a black stone at (4,4) and a white one at (16,4), played with the keyboard.
    await clickControl(page, C.startStop);
    for (const [x, y] of [['4', '4'], ['16', '4']]) {
      await typeInto(page, C.boxX, x);
      await typeInto(page, C.boxY, y);
      await clickControl(page, C.place);
    }
    await clickControl(page, C.startStop);
    // The focus ring shows on a focus the keyboard moved.
    await page.evaluate(() => document.getElementById('control-7').focus());
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    shown = await coloursShown(page);
    const faint = shown.texts.filter((t) => t.contrast < 4.5);
    expect(shown.texts.length >= 12 && faint.length === 0, `every text readable on its ground ${when}`,
           `${shown.texts.length} texts; ${faint.map((t) => `${t.text} ${t.contrast.toFixed(2)}`).join('; ')}`);
    expect(shown.frames.length === 2 && shown.frames.every((c) => c >= 3), `the group boxes' frames are seen ${when}`,
           shown.frames.map((c) => c.toFixed(2)).join(','));
    expect(shown.ring.style !== 'none' && shown.ring.width >= 1 && shown.ring.contrast >= 3, `the focus ring is seen ${when}`,
           JSON.stringify(shown.ring));
    expect(shown.disabledInk !== shown.enabledInk && shown.grayText.join() === shown.systemGrayText.join(),
           `a disabled button reads in the system's grey text, unlike an enabled one, ${when}`,
           `${shown.disabledInk} / ${shown.enabledInk}`);
    // The board in the system's colours: its ground the face, its lines the text colour.
    const board = await boardPixels(page, [[4, 4], [16, 4], [10, 4]]);
    const [ground, ink] = [shown.face.join(), shown.text.join()];
    const counted = new Map(board.counts);
    expect(board.counts[0][0] === ground && (counted.get(ink) || 0) > 1000, `the board is drawn on the system's face in its text colour ${when}`,
           board.counts.slice(0, 3).map(([c, n]) => `${c}: ${n}`).join('; '));
    const [black, white, empty] = board.lightness;
    expect(black < white && Math.abs(black - empty) > 5 && Math.abs(white - empty) > 5,
           `each stone is seen, and the black one looks the darker, ${when}`, `${black.toFixed(1)} ${white.toFixed(1)} ${empty.toFixed(1)}`);
    await expectBoardOnScreen(page, `web-forced-colours-${scheme}.png`, when);
    // A message box in the same colours.
    await clickControl(page, C.startStop);
    await clickControl(page, C.place);
    shown = await coloursShown(page);
    const box = shown.texts.filter((t) => ['Velmar', kNeedPoint, '确定'].includes(t.text));
    expect(box.length === 3 && box.every((t) => t.contrast >= 4.5), `the message box reads ${when}`,
           box.map((t) => `${t.text} ${t.contrast.toFixed(2)}`).join('; '));
    await page.keyboard.press('Enter');
    await settle(page);
    await page.close();
  }

  // Forced colours turned on while the page is open, and off again: the board follows at once.
  // The page hears of a change with the next frame, by the media query's change event: the
  // test waits for its own listener, which runs after the page's.
  const page = await openPage({ width: kWindow.width, height: kWindow.height, deviceScaleFactor: 1 });
  const switchMedia = async (features) => {
    await page.evaluate(() => {
      globalThis.qorvelTestSwitched = new Promise((resolve) => {
        matchMedia('(forced-colors: active)').addEventListener('change', () => resolve(true), { once: true });
        setTimeout(() => resolve(false), 5000);
      });
    });
    await emulateMedia(page, features);
    return page.evaluate(() => globalThis.qorvelTestSwitched);
  };
  const before = await boardPixels(page);
  expect(await switchMedia(forcedColours('dark')), 'the page hears forced colours turned on');
  const shown = await coloursShown(page);
  const during = await boardPixels(page);
  expect(shown.forced && during.counts[0][0] === shown.face.join() && before.counts[0][0] !== during.counts[0][0],
         'the board takes the system\'s colours when forced colours are turned on', `${before.counts[0][0]} then ${during.counts[0][0]}`);
  expect(await switchMedia([]), 'the page hears forced colours turned off');
  const after = await boardPixels(page);
  let differing = 0;
  for (let i = 0; i < before.pixels.length; ++i) if (before.pixels[i] !== after.pixels[i]) differing += 1;
  expect(after.pixels.length === before.pixels.length && differing === 0, 'the board is its own again when they are turned off',
         `${differing} channel values differ`);
  await page.close();
}

try {
  await game();
  await fits();
  await taps();
  await pen();
  await forcedColoursShown();
  const own = new Set(['/', '/index.html', '/page.css', '/exclamation.svg', '/favicon.png', '/fonts/qorvel-labels.woff2']);
  const others = served.filter((p) => !own.has(p));
  expect(foreign.length === 0 && others.length === 0, 'no request but the page\'s own files',
         [...foreign, ...others].join(', '));
} catch (error) {
  expect(false, 'the browser run completes', error.stack);
} finally {
  await browser.close();
  serving.kill();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
console.log(`browser run: ${((Date.now() - started) / 1000).toFixed(1)} s`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
