// Drives the browser build in headless Chromium (Debian's, through playwright-core) and checks
// what a player would: the page loads, the main menu shows the tower, a tap on TAP TO PLAY starts
// the countdown, a held touch makes the player climb, a reload keeps the save, the save decodes
// with the native program, the wasm code's time per frame in a race at difficulty 10, and that a
// seeded autopilot race gives the same result as the native simulator.
//
// node tests/web/drive.mjs --site build/web/bin --native build/bin/rungway --out DIR
// Prints one line per check; exits 1 when any fails.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, word, i, all) => {
    if (word.startsWith('--')) pairs.push([word.slice(2), all[i + 1]]);
    return pairs;
  }, []));
const site = path.resolve(args.site || 'build/web/bin');
const native = path.resolve(args.native || 'build/bin/rungway');
const out = path.resolve(args.out || 'build/web/test');
const require = createRequire(path.resolve(args.modules || '.') + '/');
const { chromium } = require('playwright-core');
fs.mkdirSync(out, { recursive: true });

let failures = 0;
// Timings are reported against their targets, never asserted: they depend on the machine's load.
function report(name, value, unit, target) {
  console.log(`time ${name}: ${value} ${unit} (target ${target} ${unit}: ${value <= target ? 'met' : 'not met'})`);
}
function check(name, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

// A static server for the page, on the loopback only.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.data': 'application/octet-stream' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: args.chromium || '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox'],
});
const context = await browser.newContext({ viewport: { width: 405, height: 720 }, hasTouch: true });
const page = await context.newPage();
const messages = [];
page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
page.on('response', (r) => {
  if (r.status() >= 400) messages.push({ type: 'error', text: `${r.status()} for ${r.url()}` });
});
page.on('pageerror', (e) => messages.push({ type: 'error', text: String(e) }));

const status = () => page.evaluate(() =>
  window.Module && Module._rungway_status ? JSON.parse(Module.UTF8ToString(Module._rungway_status())) : null);
async function waitFor(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await status().catch(() => null);
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  return null;
}


// Touches through the DevTools protocol, as a phone's screen sends them (Playwright's own tap
// cannot hold a finger down).
const cdp = await context.newCDPSession(page);
const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
async function canvasPoint(fx, fy) {
  const box = await page.locator('#canvas').boundingBox();
  return { x: box.x + box.width * fx, y: box.y + box.height * fy };
}

// Mean colour of a box, 0..1; y from the top, as fractions of the image.
function meanColour(png, fx, fy, r) {
  let sum = [0, 0, 0];
  let n = 0;
  const cx = Math.round(png.width * fx);
  const cy = Math.round(png.height * fy);
  for (let y = cy - r; y <= cy + r; y++) {
    for (let x = cx - r; x <= cx + r; x++) {
      const i = (Math.max(0, Math.min(png.height - 1, y)) * png.width + Math.max(0, Math.min(png.width - 1, x))) * 4;
      sum = [sum[0] + png.pixels[i], sum[1] + png.pixels[i + 1], sum[2] + png.pixels[i + 2]];
      n++;
    }
  }
  return sum.map((v) => v / n / 255);
}
const skyLike = (c) => c[2] > c[0] + 0.1 && c[2] > 0.6;
const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

// The canvas's pixels as shown: a screenshot of the element, decoded by the browser.
async function canvasPixels(file) {
  const png = await page.locator('#canvas').screenshot({ path: file });
  return page.evaluate(async (base64) => {
    const blob = await (await fetch('data:image/png;base64,' + base64)).blob();
    const bitmap = await createImageBitmap(blob);
    const copy = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = copy.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return { width: bitmap.width, height: bitmap.height,
             pixels: Array.from(g.getImageData(0, 0, bitmap.width, bitmap.height).data) };
  }, png.toString('base64'));
}

function decodeSave(bytes, name) {
  const file = path.join(out, name);
  fs.writeFileSync(file, Buffer.from(bytes));
  return execFileSync(native, ['save', 'show', '--file', file], { encoding: 'utf8' });
}
const readSave = () => page.evaluate(() => Array.from(Module.FS.readFile('/save/pp.dat')));

try {
  await page.goto(base);
  const menu = await waitFor('menu', (s) => s.menuMs > 0, 60);
  if (!check('main menu', menu, menu && `first frame ${Math.round(menu.firstFrameMs)} ms, menu ${Math.round(menu.menuMs)} ms after page start`)) {
    throw new Error('no main menu: ' + JSON.stringify(messages.slice(-10)));
  }
  report('first frame after page start', Math.round(menu.firstFrameMs), 'ms', 3000);
  report('main menu after page start', Math.round(menu.menuMs), 'ms', 5000);
  await page.waitForTimeout(1000);
  const frame = await canvasPixels(path.join(out, 'menu.png'));
  const colours = new Set();
  for (let i = 0; i < frame.pixels.length; i += 4 * 7) {
    colours.add((frame.pixels[i] << 16) | (frame.pixels[i + 1] << 8) | frame.pixels[i + 2]);
  }
  const skyLeft = meanColour(frame, 1 / 32, 0.25, 4);
  const skyRight = meanColour(frame, 31 / 32, 0.25, 4);
  const tower = meanColour(frame, 0.5, 0.5, 6);
  check('menu frame is a picture', colours.size > 200, `${colours.size} colours`);
  check('sky on both sides of the tower', skyLike(skyLeft) && skyLike(skyRight),
        `left ${skyLeft.map((v) => v.toFixed(2))} right ${skyRight.map((v) => v.toFixed(2))}`);
  check('the tower stands in the middle', !skyLike(tower) && distance(tower, skyLeft) > 0.12,
        `middle ${tower.map((v) => v.toFixed(2))}`);

  const early = messages.filter((m) => m.type === 'error');
  check('no console error before the first tap', early.length === 0, early.map((m) => m.text).join(' | '));

  const play = await canvasPoint(0.5, 0.74);
  await page.touchscreen.tap(play.x, play.y);
  const counting = await waitFor('countdown', (s) => /^[123]$/.test(s.countdown), 15);
  check('a tap on TAP TO PLAY starts the countdown', counting, counting && `showing "${counting.countdown}"`);
  const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  check('sound runs after the first tap', audio === 'running', `audio context ${audio}`);
  const go = await waitFor('race', (s) => s.countdown === 'GO!' || (s.countdown === '' && s.ui === 'UIHUDScreen'), 15);
  check('the race starts', go, go && `UI ${go.ui}`);
  const before = (await status()).height;
  // A finger holds the up arrow of the HUD (the player climbs while it is held); a second finger
  // drags the joystick meanwhile (both routed at once) and lifts, and must not end the first
  // one's hold. The page neither scrolls nor zooms under the fingers. The game says where its
  // widgets are (the layout may be mirrored for the left hand).
  const up = await canvasPoint(...go.upAt);
  const stick = await canvasPoint(...go.stickAt);
  check('the HUD shows the up arrow and the stick', go.upAt[0] >= 0 && go.stickAt[0] >= 0,
        `up ${go.upAt} stick ${go.stickAt}`);
  await touch('touchStart', [{ x: up.x, y: up.y, id: 1 }]);
  await page.waitForTimeout(1000);
  // Read before the stick's side step: the page's race is not seeded, and a step aside can meet a
  // rival who knocks the player off (his height then reads -1).
  const held = (await status()).height;
  await touch('touchStart', [{ x: up.x, y: up.y, id: 1 }, { x: stick.x, y: stick.y, id: 2 }]);
  for (let i = 1; i <= 5; i++) {
    await touch('touchMove', [{ x: up.x, y: up.y, id: 1 }, { x: stick.x - 8 * i, y: stick.y, id: 2 }]);
    await page.waitForTimeout(40);
  }
  await page.waitForTimeout(200);
  const both = await status();
  check('two fingers at once: the stick follows the second', both.touches === 2 && both.stick[0] < -0.4,
        `${both.touches} touches, stick ${both.stick.map((v) => v.toFixed(2))}`);
  // Chromium's touchEnd lifts the points it is given.
  await touch('touchEnd', [{ x: stick.x - 40, y: stick.y, id: 2 }]);
  await page.waitForTimeout(300);
  const one = await status();
  check('the stick recentres when its finger lifts, the arrow still held', one.touches === 1 && one.stick[0] === 0,
        `${one.touches} touches, stick ${one.stick.map((v) => v.toFixed(2))}`);
  await page.waitForTimeout(2200);
  await canvasPixels(path.join(out, 'race.png'));
  const after = (await status()).height;
  await touch('touchEnd', []);
  check('a held touch makes the player climb', Math.max(held, after) > before + 0.5,
        `height ${before.toFixed(2)} -> ${held.toFixed(2)} after 1 s held, ${after.toFixed(2)} at the end`);
  const view = await page.evaluate(() => ({ x: window.scrollX, y: window.scrollY,
    scale: window.visualViewport ? window.visualViewport.scale : 1 }));
  check('the page did not scroll or zoom under the fingers', view.x === 0 && view.y === 0 && view.scale === 1,
        `scroll ${view.x},${view.y} scale ${view.scale}`);

  const glErrors = messages.filter((m) => /WebGL: INVALID/.test(m.text));
  check('no WebGL error in the console', glErrors.length === 0, glErrors.slice(0, 2).map((m) => m.text).join(' | '));

  // The save: written by the game, copied to IndexedDB, there again after a reload.
  await page.waitForTimeout(500);
  const saved = await readSave();
  const savedJson = decodeSave(saved, 'before-reload.pp.dat');
  check('the browser save decodes with the native program', /\{/.test(savedJson), `${saved.length} bytes`);
  await page.waitForFunction(() => (Module.rungwaySaved || 0) > 0, null, { timeout: 10000 });
  const seenBefore = messages.length;
  await page.reload();
  const again = await waitFor('menu again', (s) => s.menuMs > 0, 60);
  check('the page comes back after a reload', again);
  const reloaded = await readSave();
  const reloadedJson = decodeSave(reloaded, 'after-reload.pp.dat');
  const fresh = messages.slice(seenBefore).some((m) => /no player file/.test(m.text));
  check('a reload keeps the save', !fresh && reloadedJson === savedJson,
        fresh ? 'the game started a new player file' : `the same record (${reloaded.length} bytes)`);

  // A lost WebGL context given back: the game makes its graphics again and the menu is drawn as
  // before (without the new upload every mesh and texture would be gone).
  await page.waitForTimeout(1000);
  const lost = await page.evaluate(() => {
    const extension = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    if (!extension) return false;
    window.rungwayLoseContext = extension;
    extension.loseContext();
    return true;
  });
  if (check('the browser can take the WebGL context away', lost)) {
    await page.waitForTimeout(500);
    await page.evaluate(() => window.rungwayLoseContext.restoreContext());
    await page.waitForTimeout(2000);
    const back = await canvasPixels(path.join(out, 'menu-after-context-loss.png'));
    const backSky = meanColour(back, 1 / 32, 0.25, 4);
    const backTower = meanColour(back, 0.5, 0.5, 6);
    const notice = await page.evaluate(() => document.getElementById('problem').hidden);
    check('the menu is drawn again after the context comes back',
          skyLike(backSky) && !skyLike(backTower) && distance(backTower, backSky) > 0.12 && notice,
          `sky ${backSky.map((v) => v.toFixed(2))} middle ${backTower.map((v) => v.toFixed(2))}, notice hidden ${notice}`);
  }

  // The wasm code's own time per frame in a race at difficulty 10, climbing.
  // The new level is ready when the menu is back after the loading screen.
  await page.evaluate(() => Module._rungway_restart_at(10));
  await waitFor('loading at d10', (s) => s.ui !== 'UIMainScreen', 10);
  await waitFor('menu at d10', (s) => s.ui === 'UIMainScreen', 60);
  await page.waitForTimeout(1500);
  await page.touchscreen.tap(play.x, play.y);
  const hard = await waitFor('countdown at d10', (s) => /^[123]$/.test(s.countdown), 15);
  check('a race at difficulty 10 starts', hard);
  await waitFor('race at d10', (s) => s.countdown === '' && s.ui === 'UIHUDScreen', 30);
  await page.evaluate(() => Module._rungway_reset_timing());
  const low = (await status()).height;
  await touch('touchStart', [{ x: up.x, y: up.y, id: 1 }]);
  // Seen while climbing: at difficulty 10 a rival of the unseeded race may knock the player off
  // later in the hold (his height then reads -1), which is play, not a fault.
  const holdStart = Date.now();
  const climbing = await waitFor('climbing at d10', (s) => s.height > low + 0.5, 15);
  await page.waitForTimeout(Math.max(0, 5000 - (Date.now() - holdStart)));
  await canvasPixels(path.join(out, 'race-d10.png'));
  await touch('touchEnd', []);
  const timed = await status();
  check('the player climbs at difficulty 10', climbing,
        `height ${low.toFixed(2)} -> ${climbing ? climbing.height.toFixed(2) : 'never above'}, ${timed.height.toFixed(2)} after the hold`);
  check('frames were timed in the race', timed.timedFrames > 30, `${timed.timedFrames} frames`);
  report(`wasm time per frame at difficulty 10, mean of ${timed.timedFrames} frames`, Number(timed.busyMeanMs.toFixed(2)), 'ms', 6);
  console.log(`time wasm time per frame at difficulty 10, 95th percentile: ${timed.busyP95Ms.toFixed(2)} ms`);

  // The same seeded autopilot races in the page and natively.
  const simArgs = { races: '2', difficulty: '3', seed: '11' };
  const lines = [];
  const simPage = await context.newPage();
  simPage.on('console', (m) => lines.push(m.text()));
  await simPage.goto(`${base}?sim=${simArgs.races}&difficulty=${simArgs.difficulty}&seed=${simArgs.seed}`);
  await simPage.waitForFunction((n) => Module.lines.filter((l) => l.startsWith('{"race"')).length >= n,
    Number(simArgs.races), { timeout: 120000 });
  const browserRaces = (await simPage.evaluate(() => Module.lines)).filter((l) => l.startsWith('{"race"'));
  const nativeRaces = execFileSync(native, ['sim', '--races', simArgs.races, '--difficulty', simArgs.difficulty,
    '--seed', simArgs.seed], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
    .split('\n').filter((l) => l.startsWith('{"race"'));
  fs.writeFileSync(path.join(out, 'sim-browser.jsonl'), browserRaces.join('\n') + '\n');
  fs.writeFileSync(path.join(out, 'sim-native.jsonl'), nativeRaces.join('\n') + '\n');
  check('seeded autopilot races match the native simulator', nativeRaces.length === browserRaces.length &&
        nativeRaces.every((l, i) => l === browserRaces[i]), `${browserRaces.length} races, difficulty ${simArgs.difficulty}, seed ${simArgs.seed}`);
  await simPage.close();
} finally {
  await browser.close();
  server.close();
}
process.exit(failures ? 1 : 0);
