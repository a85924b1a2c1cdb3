// The browser build in a real browser: headless Chromium at a phone's size with a touch
// screen plays the game the way a person would, over the DevTools protocol.
// Usage: scripts/web_test.sh [WEB_DIR] [SHOT_DIR] (which finds node a WebSocket client)
// Exits 77 (skipped) when this machine has no Chromium or no browser build to test.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const webDir = path.resolve(process.argv[2] || path.join(root, 'build-web/web'));
const shotDir = path.resolve(process.argv[3] || path.join(webDir, '..', 'test-shots'));
// A phone held sideways, in CSS pixels; TRIFORM_WEB_SIZE=WxH[@SCALE] plays at another size.
const PHONE = {width: 844, height: 390, scale: 2};
{
  const m = (process.env.TRIFORM_WEB_SIZE || '').match(/^(\d+)x(\d+)(?:@([\d.]+))?$/);
  if (m) Object.assign(PHONE, {width: +m[1], height: +m[2], scale: m[3] ? +m[3] : 1});
}
const sizeName = `${PHONE.width * PHONE.scale}x${PHONE.height * PHONE.scale}`;
const LIMIT_S = Number(process.env.TRIFORM_WEB_TEST_LIMIT || 240);

function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
}
function fail(why) {
  if (typeof consoleLines !== 'undefined' && consoleLines.length)
    console.error(`the page's console, last lines:\n  ${consoleLines.slice(-40).join('\n  ')}`);
  console.error(`FAILED: ${why}`);
  cleanup();
  process.exit(1);
}
const children = [];
let profileDir = null;
function cleanup() {
  for (const c of children) if (c.exitCode === null) c.kill('SIGKILL');
  try {
    if (profileDir) fs.rmSync(profileDir, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
  } catch { /* the browser's last writes; the folder is a temporary one */ }
}
process.on('exit', cleanup);

const chromium = ['chromium', 'chromium-browser', 'google-chrome'].find(
  (c) => spawnSync('sh', ['-c', `command -v ${c}`]).status === 0);
if (!chromium) skip('no Chromium on this machine (Debian package chromium)');
let WebSocketClient = globalThis.WebSocket;
if (!WebSocketClient && process.env.TRIFORM_WEB_NODE_MODULES)
  WebSocketClient = createRequire(path.join(process.env.TRIFORM_WEB_NODE_MODULES, 'index.js'))('ws');
if (!WebSocketClient) fail('no WebSocket client for node: run this through scripts/web_test.sh');
if (!fs.existsSync(path.join(webDir, 'triform.wasm')))
  skip(`no browser build in ${webDir} (scripts/web.sh builds it)`);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const deadline = Date.now() + LIMIT_S * 1000;
setTimeout(() => fail(`the whole test took longer than ${LIMIT_S} s`), LIMIT_S * 1000).unref();

/// The first line of a child's output that matches `re`.
function lineOf(stream, re, what) {
  return new Promise((resolve, reject) => {
    let text = '';
    const t = setTimeout(() => reject(new Error(`${what} did not start: ${text.slice(-400)}`)), 30000);
    stream.on('data', (d) => {
      text += d;
      const m = text.match(re);
      if (m) {
        clearTimeout(t);
        resolve(m);
      }
    });
  });
}

// The page's server and the browser.
const server = spawn('python3', [path.join(root, 'scripts/web_server.py'), webDir, '0'],
                     {env: {...process.env, TRIFORM_WEB_QUIET: '1'}, stdio: ['ignore', 'pipe', 'inherit']});
children.push(server);
const address = (await lineOf(server.stdout, /(http:\/\/127\.0\.0\.1:\d+\/)/, 'the web server'))[1];
profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'triform-web-'));
// Headless Chromium's own screen must hold the window (in either orientation): touches on a
// window larger than its screen start but never move.
const screenSide = Math.max(PHONE.width, PHONE.height);
const browser = spawn(chromium, [
  '--headless=new', `--screen-info={0,0 ${screenSide}x${screenSide}}`, '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--remote-debugging-port=0', `--user-data-dir=${profileDir}`, '--no-first-run', '--no-default-browser-check',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--mute-audio',
  '--autoplay-policy=no-user-gesture-required', `--window-size=${PHONE.width},${PHONE.height}`, 'about:blank',
], {stdio: ['ignore', 'ignore', 'pipe']});
children.push(browser);
const wsUrl = (await lineOf(browser.stderr, /DevTools listening on (ws:\/\/\S+)/, 'Chromium'))[1];

// The DevTools protocol, by hand.
const ws = new WebSocketClient(wsUrl);
await new Promise((r, j) => { ws.onopen = r; ws.onerror = () => j(new Error('no DevTools connection')); });
let nextId = 1;
const pending = new Map();
const listeners = [];
ws.onmessage = (m) => {
  const msg = JSON.parse(m.data);
  if (msg.id && pending.has(msg.id)) {
    const {resolve, reject, method} = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
    else resolve(msg.result);
  } else if (msg.method) {
    for (const l of listeners) l(msg);
  }
};
let session;
function send(method, params = {}, sessionId = session) {
  const id = nextId++;
  ws.send(JSON.stringify({id, method, params, ...(sessionId ? {sessionId} : {})}));
  return new Promise((resolve, reject) => pending.set(id, {resolve, reject, method}));
}

const {targetId} = await send('Target.createTarget', {url: 'about:blank'}, null);
session = (await send('Target.attachToTarget', {targetId, flatten: true}, null)).sessionId;

// Whatever the page writes to its console; errors fail the test.
var consoleErrors = [];
var consoleLines = [];
listeners.push((msg) => {
  if (msg.sessionId !== session) return;
  if (msg.method === 'Runtime.consoleAPICalled') {
    const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    consoleLines.push(`${msg.params.type}: ${text}`);
    if (msg.params.type === 'error' || msg.params.type === 'assert') consoleErrors.push(text);
  } else if (msg.method === 'Runtime.exceptionThrown') {
    const d = msg.params.exceptionDetails;
    consoleErrors.push(`uncaught: ${d.exception?.description || d.text}`);
  } else if (msg.method === 'Log.entryAdded' && msg.params.entry.level === 'error') {
    consoleErrors.push(`${msg.params.entry.source}: ${msg.params.entry.text} ${msg.params.entry.url || ''}`);
  }
});
await send('Runtime.enable');
await send('Log.enable');
await send('Page.enable');
await send('Emulation.setDeviceMetricsOverride', {
  width: PHONE.width, height: PHONE.height, deviceScaleFactor: PHONE.scale, mobile: true,
  screenOrientation: {type: 'landscapePrimary', angle: 90},
});
await send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});

async function evaluate(expression) {
  const r = await send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}
const look = () => evaluate(`(window.Module && Module.calledRun) ?
  JSON.parse(Module.ccall('triform_look', 'string', ['number', 'number'], [innerWidth, innerHeight])) : null`);
const saved = () => evaluate(`JSON.parse(Module.ccall('triform_saved', 'string', [], []))`);

async function waitFor(what, test, seconds) {
  const until = Math.min(deadline, Date.now() + seconds * 1000);
  for (;;) {
    const v = await test().catch(() => null);
    if (v) return v;
    if (Date.now() > until) fail(`${what} did not happen within ${seconds} s`);
    await sleep(100);
  }
}
const buttonOf = (view, label) => view && view.buttons.find((b) => b.label === label && b.interactable);

// Touches: each finger is {id, x, y}; every call sends the fingers down at that moment.
async function touch(type, fingers) {
  await send('Input.dispatchTouchEvent', {type, touchPoints: fingers.map((f) => ({x: f.x, y: f.y, id: f.id, radiusX: 8, radiusY: 8, force: 1}))});
}
async function tap(x, y) {
  await touch('touchStart', [{id: 1, x, y}]);
  await sleep(80);
  await touch('touchEnd', []);
}
async function tapButton(label, seconds) {
  const b = await waitFor(`the "${label}" button`, async () => buttonOf(await look(), label), seconds);
  await tap(b.x + b.w / 2, b.y + b.h / 2);
  return b;
}
async function screenshot(name) {
  fs.mkdirSync(shotDir, {recursive: true});
  const {data} = await send('Page.captureScreenshot', {format: 'png'});
  const file = path.join(shotDir, name);
  fs.writeFileSync(file, Buffer.from(data, 'base64'));
  return file;
}
/// Reloads the page and waits for the new one's menu (the old page answers until it goes).
async function reloadToMenu(what) {
  await evaluate('window.triformOldPage = true');
  await send('Page.reload', {ignoreCache: false});
  return waitFor(what, async () => !(await evaluate('!!window.triformOldPage')) && buttonOf(await look(), 'Play'), 120);
}
const player = (view) => view && view.things.find((t) => t.tag === 'Player');

// TRIFORM_WEB_AUTOPLAY=1-3: instead of the test, the bot plays those levels in the page and
// its console (progress and summary) is shown.
if (process.env.TRIFORM_WEB_AUTOPLAY) {
  await send('Page.navigate', {url: `${address}?device-memory-mb=1024&autoplay=${process.env.TRIFORM_WEB_AUTOPLAY}`});
  let shown = 0;
  await waitFor('the bot\'s summary', async () => {
    for (; shown < consoleLines.length; ++shown) console.log(consoleLines[shown]);
    return consoleLines.some((l) => /autoplay: \d+ of \d+ levels won/.test(l));
  }, LIMIT_S);
  for (; shown < consoleLines.length; ++shown) console.log(consoleLines[shown]);
  if (consoleErrors.length) fail(`the console shows errors:\n  ${consoleErrors.join('\n  ')}`);
  cleanup();
  process.exit(0);
}

// 1. The menu.
const started = Date.now();
// A phone of 1 GB: the game picks its "Minimal" quality, as it would there.
await send('Page.navigate', {url: `${address}?device-memory-mb=1024`});
await waitFor('the menu', async () => buttonOf(await look(), 'Play'), 120);
const toMenu = (Date.now() - started) / 1000;
console.log(`FIGURE web_time_to_menu ${toMenu.toFixed(1)} s`);
const gl = consoleLines.find((l) => /window: .* GL /.test(l));
if (gl) console.log(`the game's window: ${gl.replace(/^\w+: /, '')}`);
if (!(await evaluate('crossOriginIsolated'))) fail('the page is not cross-origin isolated (COOP/COEP headers)');
await sleep(500); // the menu's first frames settle
console.log(`screenshot: ${await screenshot(`menu-${sizeName}.png`)}`);

// 2. Play, level 1, by touch.
await tapButton('Play', 20);
await tapButton('1', 20);
const inLevel = await waitFor('level 1 with the robot and its touch controls', async () => {
  const v = await look();
  return v && player(v) && v.touch.length && !buttonOf(v, 'Play') ? v : null;
}, 90);
await sleep(1500); // the robot lands and the level's opening settles
const before = player(await look());

// 3. The joystick pushed forward for 3 s, with a second finger dragging the view at once.
const stick = inLevel.touch[0].stick;
const push = {id: 1, x: stick.x, y: stick.y};
const drag = {id: 2, x: PHONE.width * 0.6, y: PHONE.height * 0.35};
await touch('touchStart', [push]);
await touch('touchStart', [push, drag]);
for (let t = 0; t < 30; ++t) {
  push.y = stick.y - stick.r * 0.9;
  drag.x = PHONE.width * 0.6 + (t % 10);
  await touch('touchMove', [push, drag]);
  await sleep(100);
}
await touch('touchEnd', [push]);
await touch('touchEnd', []);
const after = player(await look());
const moved = Math.hypot(after.x - before.x, after.z - before.z);
console.log(`the robot moved ${moved.toFixed(1)} m in 3 s of the joystick ` +
            `(from ${[before.x, before.y, before.z].map((v) => v.toFixed(1))} to ${[after.x, after.y, after.z].map((v) => v.toFixed(1))})`);
if (!(moved > 1.0)) fail(`the robot did not move with the joystick (${moved.toFixed(2)} m)`);
const frameMs = await evaluate(`Module.ccall('triform_frame_ms', 'number', [], [])`);
console.log(`FIGURE web_frame_ms ${frameMs.toFixed(1)} ms`);
console.log(`screenshot: ${await screenshot(`level1-${sizeName}.png`)}`);

// 4. Saved progress outlives a reload.
const keys = await saved();
if (!('currentLevel' in keys)) fail(`choosing level 1 saved no "currentLevel" (saved: ${JSON.stringify(keys)})`);
await waitFor('the saved progress reaching the browser\'s storage', () => evaluate('Module.savedAt > 0'), 10);
await sleep(300);
await reloadToMenu('the menu after the reload');
const again = await saved();
for (const [k, v] of Object.entries(keys))
  if (again[k] !== v) fail(`"${k}" was ${v} before the reload and is ${again[k]} after it`);
console.log(`${Object.keys(keys).length} saved keys survived the reload`);

// A damaged store is moved aside, kept, and a fresh one started (as on the desktop).
const dataDir = '/home/web_user/.local/share/triform';
await evaluate(`(() => {
  Module.savedAt = 0;
  // A whole file of other bytes, with no write-ahead log to recover the pages from.
  Module.FS.writeFile('${dataDir}/settings.db', 'these bytes are no database, but a player would want them kept. '.repeat(128));
  for (const side of ['-wal', '-shm', '-journal'])
    if (Module.FS.analyzePath('${dataDir}/settings.db' + side).exists) Module.FS.unlink('${dataDir}/settings.db' + side);
  Module.triformPersist();
})()`);
await waitFor('the damaged store reaching the browser\'s storage', () => evaluate('Module.savedAt > 0'), 10);
await reloadToMenu('the menu after the damaged store');
const aside = await evaluate(`Module.FS.readdir('${dataDir}').filter((n) => n.startsWith('settings.db.corrupt-'))`);
if (!aside.length) fail(`the damaged store was not kept aside: ${JSON.stringify(await evaluate(`Module.FS.readdir('${dataDir}')`))}`);
const keptBytes = await evaluate(`Module.FS.readFile('${dataDir}/${aside[0]}', {encoding: 'utf8'})`);
if (!keptBytes.startsWith('these bytes are no database')) fail(`the store kept aside holds other bytes: ${keptBytes.slice(0, 40)}`);
consoleErrors = consoleErrors.filter((e) => !/settings store: .*cannot be used/.test(e));
console.log(`the damaged store was kept aside as ${aside[0]}`);

// Held upright, the page asks for the phone to be turned.
await send('Emulation.setDeviceMetricsOverride', {
  width: PHONE.height, height: PHONE.width, deviceScaleFactor: PHONE.scale, mobile: true,
  screenOrientation: {type: 'portraitPrimary', angle: 0},
});
await waitFor('the "turn your phone" notice upright', () => evaluate(
  `getComputedStyle(document.getElementById('turn')).display === 'flex'`), 10);
await send('Emulation.setDeviceMetricsOverride', {
  width: PHONE.width, height: PHONE.height, deviceScaleFactor: PHONE.scale, mobile: true,
  screenOrientation: {type: 'landscapePrimary', angle: 90},
});
if (await evaluate(`getComputedStyle(document.getElementById('turn')).display !== 'none'`))
  fail('the "turn your phone" notice stays in landscape');

// 5. Installed, it starts offline: the service worker answers from what it kept.
await waitFor('the service worker keeping the game', () => evaluate(`(async () => {
  const cache = await caches.open('triform');
  return !!navigator.serviceWorker.controller && !!(await cache.match('triform.wasm')) && !!(await cache.match('triform.data'));
})()`), 30);
server.kill('SIGKILL'); // nothing serves the page any more
await new Promise((r) => (server.exitCode !== null || server.signalCode ? r() : server.once('exit', r)));
await reloadToMenu('the menu with its server gone');
console.log('the game started again with its server gone, from the service worker');

if (process.env.TRIFORM_WEB_TEST_VERBOSE) console.log(`the page's console:\n  ${consoleLines.join('\n  ')}`);
if (consoleErrors.length) fail(`the console shows errors:\n  ${consoleErrors.join('\n  ')}`);
console.log('PASSED');
cleanup();
process.exit(0);
