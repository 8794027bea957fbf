// The page in headless Chromium (SwiftShader): how long it takes to reach the main menu, and the
// median frame of level 1 running at a quality preset (the budgets: 3 s, and 33 ms at preset 1
// on two cores: run it under `taskset -c 0,1`).
// Also the download: the .wasm and data files gzipped (the budget is 8 MB). With OUT.json, the
// figures are written there too, shaped as a benchmark report for bench/results.py.
//   node bench/wasm/browser-frames.mjs SITE_DIR [PRESET [OUT.json]]   (puppeteer-core from build/web-tests)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {createRequire} from 'node:module';

const require = createRequire(path.resolve('build/web-tests/package.json'));
const puppeteer = require('puppeteer-core');
const site = path.resolve(process.argv[2] || 'build/web/site');
const preset = Number(process.argv[3] || 1);
const out = process.argv[4];
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
  const file = path.join(site, path.normalize(name));
  if (!file.startsWith(site) || !fs.existsSync(file)) return response.writeHead(404).end();
  response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  fs.createReadStream(file).pipe(response);
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const page = await browser.newPage();
await page.setViewport({width: 1280, height: 720, hasTouch: true});
const ask = (fn, arg) => page.evaluate((f, a) => JSON.parse(a === undefined ? Module.ccall(f, 'string', [], [])
                                                                             : Module.ccall(f, 'string', ['string'], [a])), fn, arg);
const frame = () => page.evaluate(() => new Promise(requestAnimationFrame));
async function until(test) {
  while (!(await test())) await frame();
}
const state = async () => (await ask('trainsim_value', 'GameManager.CurrentState')).value;
async function tap(rect) {
  await page.touchscreen.tap(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2);
}

const start = Date.now();
await page.goto(`http://127.0.0.1:${server.address().port}/?quality=${preset}`);
await page.waitForFunction(() => document.body.dataset.trainsim === 'running', {timeout: 60000});
// The splash movie plays over the page first (the game's frames and taps wait for it); the time
// it is on the page is the movie's own length, no cost of the boot, and is counted apart.
let movieMs = 0;
let movieSince = null;
for (;;) {
  const showing = await page.evaluate(() => !!Module.trainsimMovie);
  const now = Date.now();
  if (showing && movieSince === null) movieSince = now;
  if (!showing && movieSince !== null) {
    movieMs += now - movieSince;
    movieSince = null;
  }
  if (!showing && (await ask('trainsim_dialog')).open && (await state()) === 'MainMenu') break;
  await frame();
}
const bootMs = Date.now() - start;
await tap((await ask('trainsim_dialog')).buttons.find(b => b.label === 'Ok').rect);
await until(async () => (await state()) === 'MainMenu' && (await ask('trainsim_value', 'GameManager.isLoading')).value === false);
await tap((await ask('trainsim_object', 'MainMenuCanvas/Main Menu/Play')).rect);
await until(async () => (await state()) === 'LevelSelection');
await tap((await ask('trainsim_object', 'MainMenuCanvas/Level Selection/Levels/Level 1')).rect);
await until(async () => (await ask('trainsim_object', 'Dialoug Popup/Panel/Ok')).active);
await tap((await ask('trainsim_object', 'Dialoug Popup/Panel/Ok')).rect);
// The train under way: the throttle pushed most of the way.
const throttle = (await ask('trainsim_object', 'GpButtons/Throttle')).rect;
await page.touchscreen.tap(throttle[0] + throttle[2] * 0.8, throttle[1] + throttle[3] / 2);
for (let i = 0; i < 60; ++i) await frame();
const frames = await page.evaluate(() => new Promise(resolve => {
  const times = [];
  const step = now => {
    times.push(now);
    if (times.length < 241) requestAnimationFrame(step);
    else resolve(times.slice(1).map((t, i) => t - times[i]));
  };
  requestAnimationFrame(step);
}));
frames.sort((a, b) => a - b);
console.log(`boot to the main menu: ${bootMs} ms, ${movieMs} ms of it the splash movie; level 1 at preset ${preset}: median frame ` +
            `${frames[120].toFixed(1)} ms (slowest ${frames[239].toFixed(1)} ms) over 240 frames`);
const downloadMB = fs.readdirSync(site).filter(file => /\.(wasm|data)$/.test(file)).reduce(
  (sum, file) => sum + zlib.gzipSync(fs.readFileSync(path.join(site, file)), {level: 9}).length, 0) / 1048576;
console.log(`download, gzipped: ${downloadMB.toFixed(2)} MB`);
if (out) {
  const figure = (name, value, unit) => ({name, run_name: name, run_type: 'iteration', iterations: 1,
                                          real_time: value, cpu_time: value, time_unit: unit});
  fs.writeFileSync(out, JSON.stringify({
    context: {date: new Date().toISOString()},
    benchmarks: [
      figure('WebBootToMainMenu', bootMs, 'ms'),
      figure('WebBootWithoutMovie', bootMs - movieMs, 'ms'),
      {...figure(`WebLevelOneFrame/${preset}`, frames[120], 'ms'), median_ms: frames[120]},
      {...figure('WebDownload', 0, 'ms'), gzip_MB: downloadMB},
    ],
  }, null, 1));
}
await browser.close();
server.close();
