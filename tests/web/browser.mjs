// The web build in headless Chromium (Debian's, driven by puppeteer-core: nothing downloads a
// browser). Serves the built site on loopback and plays it as a phone's player would, by touch:
// the splash movie in the page's video element, the consent dialog and the main menu, sound from
// the first touch and not before it, Play and level 1, two fingers on two panel levers, sound muted in the
// settings, and a setting kept over a reload. Each step leaves a screenshot that must not be blank.
//   node tests/web/browser.mjs SITE_DIR SHOT_DIR     (CHROMIUM=/usr/bin/chromium by default)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [siteArg, shots] = process.argv.slice(2);
if (!siteArg || !shots) {
  console.error('usage: node tests/web/browser.mjs SITE_DIR SHOT_DIR');
  process.exit(2);
}
const site = path.resolve(siteArg);
fs.mkdirSync(shots, {recursive: true});

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream'};
const server = http.createServer((request, response) => {
  const file = path.join(site, path.normalize(new URL(request.url, 'http://x').pathname).replace(/^\/+$/, 'index.html'));
  if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  fs.createReadStream(file).pipe(response);
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const address = `http://127.0.0.1:${server.address().port}/`;

const failures = [];
const figures = {};
function check(held, what) {
  console.log(`${held ? 'ok  ' : 'FAIL'} ${what}`);
  if (!held) failures.push(what);
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const page = await browser.newPage();
// A phone held sideways: touch events, a pixel ratio of 2.
await page.setViewport({width: 844, height: 390, deviceScaleFactor: 2, hasTouch: true, isMobile: true, isLandscape: true});
page.on('pageerror', error => failures.push(`page error: ${error.message}`));
page.on('console', message => console.log(`  page: ${message.text()}`));

const ask = (fn, arg) => page.evaluate((f, a) => JSON.parse(a === undefined ? Module.ccall(f, 'string', [], [])
                                                                             : Module.ccall(f, 'string', ['string'], [a])), fn, arg);
const object = name => ask('trainsim_object', name);
const value = field => ask('trainsim_value', field);
// Waits on the game itself, frame by frame, never on the clock: a condition the page tests.
async function until(what, test, timeout = 20000) {
  const start = Date.now();
  for (;;) {
    if (await test()) return true;
    if (Date.now() - start > timeout) {
      check(false, `${what} (not within ${timeout / 1000} s)`);
      return false;
    }
    await page.evaluate(() => new Promise(requestAnimationFrame));
  }
}
const state = async () => (await value('GameManager.CurrentState')).value;
const menuReady = async () => (await state()) === 'MainMenu' && (await value('GameManager.isLoading')).value === false;
const centre = rect => ({x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2});
async function tap(name) {
  const found = await object(name);
  check(found.found && found.active && found.rect, `${name} is on the page`);
  if (found.rect) {
    const {x, y} = centre(found.rect);
    await page.touchscreen.tap(x, y);
  }
}

// A screenshot is blank when a single colour fills it.
async function shoot(name) {
  const file = path.join(shots, name);
  await page.screenshot({path: file});
  const pixels = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = 64;
    copy.height = 36;
    copy.getContext('2d').drawImage(canvas, 0, 0, 64, 36);
    return Array.from(copy.getContext('2d').getImageData(0, 0, 64, 36).data);
  });
  const colours = new Set();
  for (let i = 0; i < pixels.length; i += 4) colours.add(`${pixels[i] >> 3},${pixels[i + 1] >> 3},${pixels[i + 2] >> 3}`);
  check(colours.size > 8, `${name} shows a picture (${colours.size} colours)`);
}

// endMovie: the splash is ended as soon as it shows (the first boot has checked it), which keeps
// the reloads short.
async function boot({endMovie = false} = {}) {
  const start = Date.now();
  await page.goto(address);
  await page.waitForFunction(() => document.body.dataset.trainsim, {timeout: 30000});
  check(await page.evaluate(() => document.body.dataset.trainsim) === 'running', 'the game starts on the page');
  if (endMovie) {
    await until('the splash movie shows', () => page.evaluate(() => {
      if (!Module.trainsimMovie) return false;
      Module.trainsimMovie.end('');
      return true;
    }));
  }
  return start;
}

// What the page's sound has done: its context's state, the frames the mixer fed it, the
// loudest sample of the last buffer.
const sound = () => page.evaluate(() => {
  const audio = Module.trainsimAudio;
  return audio ? {state: audio.context.state, fed: audio.fed, peak: audio.peak} : {state: 'none', fed: 0, peak: 0};
});

// 1. The splash movie over the page, then the consent dialog, and by its Ok the main menu.
const bootStart = await boot();
await until('the splash movie plays in a video element over the game', () => page.evaluate(() => {
  const video = document.querySelector('video');
  if (!video || video.paused || !(video.currentTime > 0)) return false;
  const over = document.elementFromPoint(innerWidth / 2, innerHeight / 2) === video;
  window.splash = {ended: false, muted: video.muted, over};
  video.addEventListener('ended', () => { window.splash.ended = true; });
  return true;
}));
figures.bootToMovieMs = Date.now() - bootStart;
await until('the movie leaves the page', () => page.evaluate(() => !document.querySelector('video')));
const splash = await page.evaluate(() => window.splash);
check(splash.ended && splash.muted && splash.over, `the splash played muted over the game to its end (${JSON.stringify(splash)})`);
await until('the consent dialog shows after the movie', async () => (await ask('trainsim_dialog')).open);
figures.bootToMenuMs = Date.now() - bootStart;
await until('the main menu is up', async () => (await state()) === 'MainMenu');
figures.bootToMenuMs = Math.max(figures.bootToMenuMs, Date.now() - bootStart);
await shoot('web-consent.png');
// Headless Chromium would let the page sound at once; the game waits for a touch all the same.
const untouched = await sound();
check(untouched.state !== 'running' && untouched.fed === 0,
      `the page is silent before the first touch (${JSON.stringify(untouched)})`);
const dialog = await ask('trainsim_dialog');
const ok = dialog.buttons && dialog.buttons.find(button => button.label === 'Ok');
check(Boolean(ok), 'the consent dialog has Ok');
if (ok) {
  const {x, y} = centre(ok.rect);
  await page.touchscreen.tap(x, y);
}
await until('a tap on Ok closes the dialog', async () => !(await ask('trainsim_dialog')).open);
await until('the first touch starts the sound and the mixer feeds it', async () => {
  const now = await sound();
  return now.state === 'running' && now.fed > 0 && now.peak > 0;
});
await until('the main menu has loaded', menuReady);
await shoot('web-main-menu.png');

// A page out of sight falls silent at once, and sounds again once it is back. (A hidden page
// draws no frames: these waits poll on a timer.)
const other = await browser.newPage();
await other.bringToFront();
const hidden = await page.waitForFunction(() => document.hidden && Module.trainsimAudio.context.state === 'suspended',
                                          {polling: 100, timeout: 10000}).then(() => true, () => false);
check(hidden, 'a hidden page is silent');
await page.bringToFront();
await other.close();
const back = await sound();
await until('the page sounds again when it is back', async () => {
  const now = await sound();
  return now.state === 'running' && now.fed > back.fed && now.peak > 0;
});

// 2. Play opens the level selection; level 1 starts the level.
await tap('MainMenuCanvas/Main Menu/Play');
await until('a tap on Play opens the level selection', async () => (await state()) === 'LevelSelection');
await shoot('web-level-selection.png');
await tap('MainMenuCanvas/Level Selection/Levels/Level 1');
await until('a tap on level 1 starts it', async () => (await state()) === 'Gameplay');
await until('the objective shows', async () => (await object('Dialoug Popup/Panel/Ok')).active);
await shoot('web-level1.png');
await tap('Dialoug Popup/Panel/Ok');
await until('Ok starts the clock', async () => !(await object('Dialoug Popup/Panel/Ok')).active);

// 3. Two fingers, each on its own lever, move both at once.
const levers = ['GpButtons/Throttle', 'GpButtons/Acceleration'];
const before = await Promise.all(levers.map(object));
check(before.every(lever => lever.found && lever.rect), 'both levers are on the page');
if (before.every(lever => lever.rect)) {
  // Along each lever's long side, from a fifth of it to four fifths.
  const along = (rect, share) => rect[3] >= rect[2]
    ? {x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] * (1 - share)}
    : {x: rect[0] + rect[2] * share, y: rect[1] + rect[3] / 2};
  const client = await page.createCDPSession();
  const points = share => before.map((lever, i) => ({...along(lever.rect, share), id: i + 1}));
  await client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points(0.2)});
  for (const share of [0.4, 0.6, 0.8]) {
    await page.evaluate(() => new Promise(requestAnimationFrame));
    await client.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: points(share)});
  }
  await page.evaluate(() => new Promise(requestAnimationFrame));
  await shoot('web-two-fingers.png');
  await client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.evaluate(() => new Promise(requestAnimationFrame));
  const after = await Promise.all(levers.map(object));
  levers.forEach((lever, i) => check(after[i].value > before[i].value,
                                     `${lever} moved under its finger (${before[i].value} to ${after[i].value})`));
}

// 4. A setting changed is there after a reload (the settings live in IndexedDB).
const music = 'MainMenuCanvas/Settings/Music';
// Each copy of the data folder that reaches IndexedDB, as the settings file stood then.
const watchKeeps = () => page.evaluate(() => {
  window.keptSettings = [];
  Module.trainsimSaved = ok => {
    if (ok) window.keptSettings.push(JSON.parse(Module.FS.readFile('/data/prefs.json', {encoding: 'utf8'})));
  };
});
const keptMusic = () => page.evaluate(() => window.keptSettings.map(kept => {
  const entry = (kept.keys || {}).MusicLevel;
  return entry ? Object.values(entry)[0] : null;
}));
await boot({endMovie: true});
await until('the main menu is up after a reload', menuReady);
check(!(await ask('trainsim_dialog')).open, 'the consent answer is kept over a reload');
await tap('MainMenuCanvas/Main Menu/Settings');
await until('Settings opens', async () => (await object(music)).active);
// The sound volume drawn down past its left end mutes the game: the mixer then feeds silence.
await until('the sound is back after the reload', async () => (await sound()).peak > 0);
const volume = await object('MainMenuCanvas/Settings/Sound');
check(volume.found && volume.rect && volume.value > 0, 'the sound volume is on the page and up');
if (volume.rect) {
  const client = await page.createCDPSession();
  const y = volume.rect[1] + volume.rect[3] / 2;
  const at = x => [{x, y, id: 1}];
  await client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at(volume.rect[0] + volume.rect[2] / 2)});
  await page.evaluate(() => new Promise(requestAnimationFrame));
  await client.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: at(Math.max(1, volume.rect[0] - 20))});
  await page.evaluate(() => new Promise(requestAnimationFrame));
  await client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}
await until('the sound volume goes to nothing', async () => (await object('MainMenuCanvas/Settings/Sound')).value === 0);
const muted = await sound();
await until('muted, the mixer feeds silence', async () => {
  const now = await sound();
  return now.state === 'running' && now.fed > muted.fed + 4096 && now.peak === 0;
});
const slider = await object(music);
await watchKeeps();
// A tap on the far side of the music volume from where it stands.
const share = slider.value > 0.5 ? 0.2 : 0.8;
await page.touchscreen.tap(slider.rect[0] + slider.rect[2] * share, slider.rect[1] + slider.rect[3] / 2);
let changed = slider.value;
await until('the music volume follows the tap', async () => {
  changed = (await object(music)).value;
  return Math.abs(changed - slider.value) > 0.2;
});
// The store saves a second after the change; its copy then goes to IndexedDB by itself.
await until('the changed volume reaches IndexedDB',
            async () => (await keptMusic()).some(kept => Math.abs(kept - changed) < 1e-3));
await shoot('web-settings.png');
await boot({endMovie: true});
await until('the main menu is up after the second reload', menuReady);
await tap('MainMenuCanvas/Main Menu/Settings');
await until('Settings opens again', async () => (await object(music)).active);
let reloaded = null;
await until(`the music volume is still ${changed} after the reload`, async () => {
  reloaded = (await object(music)).value;
  return Math.abs(reloaded - changed) < 1e-3;
}, 5000);
check(Math.abs(reloaded - changed) < 1e-3, `the reloaded settings show the music volume set before (${reloaded})`);
await shoot('web-settings-after-reload.png');

await browser.close();
server.close();
const download = ['trainsim-web.wasm', 'trainsim-web.data'].reduce(
  (sum, file) => sum + zlib.gzipSync(fs.readFileSync(path.join(site, file)), {level: 9}).length, 0);
figures.downloadGzipMB = +(download / 1048576).toFixed(2);
console.log(`figures: ${JSON.stringify(figures)}`);
if (failures.length) {
  console.log(`${failures.length} check(s) failed:\n  ${failures.join('\n  ')}`);
  process.exit(1);
}
