// The browser build played in headless Chromium (Debian's, driven by puppeteer-core):
//   1. a fresh profile opens the page: the catalogue comes up (time from navigation to its
//      first frame), its screenshot is not blank, and the console has no error;
//   2. the page with ?autoplay&model=1:1: the game plays the first model to its end through
//      the real input path (as scripts/smoke.sh does on the desktop); a screenshot of the
//      painted model is taken;
//   3. a reload without autoplay: the model's progress is still in the data folder, read
//      back from IndexedDB before the game started;
//   4. ?autoplay&model=1:2 (the 2,030-cube mushroom): the main-thread time of its painting
//      frames is measured and reported (figures only: speed is judged by benchmarks).
// It also reports the download: each file of the page gzip-compressed.
//
// Usage: node browser-test.mjs --dir PAGE_DIR [--shots DIR] [--timeout SECONDS] [--frames N]
// Exits 0 when every check passed; prints one line per check and the figures.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const options = { dir: '', shots: '', timeout: 600, frames: 1500 };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in options) || i + 1 >= process.argv.length) {
    console.error(`browser-test: unknown or incomplete option ${process.argv[i]}`);
    process.exit(2);
  }
  options[key] = process.argv[i + 1];
}
if (!options.dir || !fs.existsSync(path.join(options.dir, 'index.html'))) {
  console.error('browser-test: --dir must name the folder with index.html');
  process.exit(2);
}

let passed = 0;
let failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) {
    passed += 1;
  } else {
    failed += 1;
  }
  return ok;
}

// --- the page's files, served as a static host would ---
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};
const root = path.resolve(options.dir);
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = path.join(root, name === '/' ? 'index.html' : name);
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const download = {};
for (const name of fs.readdirSync(root)) {
  if (/^index\.(html|js|wasm|data)$/.test(name)) {
    download[name] = zlib.gzipSync(fs.readFileSync(path.join(root, name)), { level: 9 }).length;
  }
}
const downloadBytes = Object.values(download).reduce((a, b) => a + b, 0);

// --- the browser ---
function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) {
        return candidate;
      }
    }
  }
  return '';
}
const executablePath = findOnPath(['chromium', 'chromium-browser']);
if (!executablePath) {
  console.error('browser-test: no chromium on PATH (scripts/setup.sh installs it)');
  process.exit(1);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cubepaint-chromium-'));
const args = [
  '--headless=new',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  `--user-data-dir=${profile}`,
  // A headless browser in the background still draws every frame.
  '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding',
];
if (process.getuid && process.getuid() === 0) {
  // Chromium's sandbox cannot start as root.
  args.push('--no-sandbox');
}
const browser = await puppeteer.launch({ executablePath, headless: false, args, userDataDir: profile });
const version = await browser.version();

const problems = [];
const page = await browser.newPage();
// A phone in portrait: CSS pixels, device pixel ratio 2, touch.
await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
page.on('console', (message) => {
  if (message.type() === 'error') {
    problems.push(`console: ${message.text()}`);
  }
});
page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
page.on('response', (response) => {
  if (response.status() >= 400) {
    problems.push(`HTTP ${response.status()}: ${response.url()}`);
  }
});

// Waits for a log line of the game; its time from the navigation, or -1 after `seconds`.
async function waitForLog(pattern, seconds) {
  const source = pattern.source;
  try {
    const handle = await page.waitForFunction(
      (text) => {
        const log = (window.Module && window.Module.cubepaintLog) || [];
        const found = log.find((line) => new RegExp(text).test(line.text));
        return found ? found.time : false;
      },
      { timeout: seconds * 1000, polling: 50 },
      source,
    );
    return await handle.jsonValue();
  } catch {
    return -1;
  }
}

// Screenshot statistics, decoded by the browser itself: how much of the picture its most
// common colour covers and how many distinct colours (in steps of 16) cover 0.2 % or more.
async function screenshot(name) {
  const png = await page.screenshot({ type: 'png' });
  if (options.shots) {
    fs.mkdirSync(options.shots, { recursive: true });
    fs.writeFileSync(path.join(options.shots, name), png);
  }
  const stats = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = ((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const total = pixels.length / 4;
    const sorted = [...counts.values()].sort((a, b) => b - a);
    return {
      width: image.width,
      height: image.height,
      top: sorted[0] / total,
      colours: sorted.filter((count) => count >= total * 0.002).length,
    };
  }, Buffer.from(png).toString('base64'));
  return stats;
}
function notBlank(stats) {
  return stats.top < 0.9 && stats.colours >= 8;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))] : NaN;
}

const figures = {};
try {
  // 1. The catalogue, on a fresh profile.
  await page.goto(`${origin}/index.html`, { waitUntil: 'load' });
  const catalogueAt = await waitForLog(/the catalogue shows its models/, 60);
  figures.firstCatalogueFrameMs = catalogueAt;
  check(catalogueAt > 0, `the catalogue's first frame came ${Math.round(catalogueAt)} ms after navigation`);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {
      width: c.width,
      height: c.height,
      cssWidth: c.clientWidth,
      cssHeight: c.clientHeight,
      scrollable: document.documentElement.scrollHeight > window.innerHeight ||
        document.documentElement.scrollWidth > window.innerWidth,
      touchAction: getComputedStyle(c).touchAction,
      ratio: window.devicePixelRatio,
    };
  });
  check(canvas.cssWidth === 360 && canvas.cssHeight === 640 && !canvas.scrollable,
    `the canvas fills the portrait screen (${canvas.cssWidth}x${canvas.cssHeight} CSS pixels, no scrolling)`);
  check(canvas.width === canvas.cssWidth * canvas.ratio && canvas.height === canvas.cssHeight * canvas.ratio,
    `it draws at the device pixel ratio ${canvas.ratio} (${canvas.width}x${canvas.height})`);
  check(canvas.touchAction === 'none', 'touches on it neither scroll nor zoom the page');
  const catalogue = await screenshot('catalogue.png');
  check(notBlank(catalogue),
    `the catalogue's screenshot is not blank (${catalogue.colours} colours, the commonest ${(100 * catalogue.top).toFixed(0)} %)`);

  // 2. The autoplay plays a model through to its end, at one pixel per CSS pixel: Chromium
  // draws WebGL here on the processor (SwiftShader), and its frames would hold the game up.
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const ticker = setInterval(async () => {
    const last = await page
      .evaluate(() => (window.Module && window.Module.cubepaintLog || []).map((l) => l.text)
        .filter((t) => /Autoplay:/.test(t)).slice(-1)[0] || '')
      .catch(() => '');
    if (last) console.log(`     ... ${last.replace(/^\[info\] /, '')}`);
  }, 30000);
  await page.goto(`${origin}/index.html?autoplay&model=1:1`, { waitUntil: 'load' });
  const opened = await waitForLog(/Autoplay: \d+ colours, \d+ cubes/, 120);
  check(opened > 0, 'the autoplay opened the model through its catalogue cell');
  const rebuilt = await waitForLog(/Autoplay: the rebuild has played/, Number(options.timeout));
  check(rebuilt > 0, 'the autoplay painted the model to its end');
  const painted = await screenshot('painted.png');
  check(notBlank(painted),
    `the painted model's screenshot is not blank (${painted.colours} colours, the commonest ${(100 * painted.top).toFixed(0)} %)`);
  const ended = await waitForLog(/the run ended with status/, Number(options.timeout));
  clearInterval(ticker);
  const summary = await page.evaluate(() => window.Module.cubepaintLog.map((l) => l.text));
  const status = (summary.find((t) => /the run ended with status/.test(t)) || '').match(/status (\d+)/);
  check(ended > 0 && status && status[1] === '0',
    `the autoplay finished with status ${status ? status[1] : '(none)'}`);
  if (!status || status[1] !== '0') {
    console.log(summary.slice(-40).join('\n'));
  }
  // Its saves are in IndexedDB once the last copy has finished.
  await page.waitForFunction(() => !window.Module.cubepaintSaving(), { timeout: 30000 });
  const before = await page.evaluate(() => {
    const files = {};
    const walk = (dir) => {
      for (const name of window.FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const full = `${dir}/${name}`;
        if (window.FS.isDir(window.FS.stat(full).mode)) {
          walk(full);
        } else if (/\.json$/.test(name)) {
          files[full] = window.FS.readFile(full, { encoding: 'utf8' });
        }
      }
    };
    walk('/data');
    return files;
  });

  // 3. A reload: the data folder comes back from IndexedDB before the game starts.
  await page.goto(`${origin}/index.html`, { waitUntil: 'load' });
  check((await waitForLog(/the catalogue shows its models/, 60)) > 0, 'the reloaded page shows the catalogue');
  const after = await page.evaluate((names) => {
    const files = {};
    for (const name of names) {
      try {
        files[name] = window.FS.readFile(name, { encoding: 'utf8' });
      } catch {
        files[name] = null;
      }
    }
    return files;
  }, Object.keys(before));
  const saves = Object.keys(before).filter((name) => /savedata1PACK1\.json$/.test(name));
  const painted1 = saves.length ? (JSON.parse(before[saves[0]]).listColoredObjectIndex || []).length : 0;
  check(saves.length === 1 && painted1 > 0,
    `the autoplay saved the model's progress (${saves[0] || 'no save file'}: ${painted1} painted cubes)`);
  check(saves.length === 1 && after[saves[0]] === before[saves[0]], 'the progress is the same after the reload');
  const afterCatalogue = await screenshot('reloaded.png');
  check(notBlank(afterCatalogue), 'the reloaded catalogue is not blank');

  // 4. The painting frames of a 2,000-cube model: from its opening, the next frames.
  await page.goto(`${origin}/index.html?autoplay&model=1:2`, { waitUntil: 'load' });
  const opened2 = await waitForLog(/Autoplay: \d+ colours, \d+ cubes/, 120);
  await page.evaluate(() => {
    window.Module.cubepaintFrameTimes = [];
  });
  const wanted = Number(options.frames);
  await page
    .waitForFunction((n) => window.Module.cubepaintFrameTimes.length >= n, { timeout: 300000, polling: 500 }, wanted)
    .catch(() => {});
  const paintingFrames = await page.evaluate(() => window.Module.cubepaintFrameTimes.splice(0));
  const sizeLine2 = await page.evaluate(
    () => window.Module.cubepaintLog.map((l) => l.text).find((t) => /Autoplay: \d+ colours/.test(t)) || '');
  check(opened2 > 0 && paintingFrames.length >= wanted,
    `the painting of ${sizeLine2.replace(/^.*Autoplay: /, '')} ran ${paintingFrames.length} frames`);
  const painting = await screenshot('painting.png');
  check(notBlank(painting), `the painting's screenshot is not blank (${painting.colours} colours)`);
  figures.paintingModel = sizeLine2.replace(/^\[info\] /, '');
  figures.paintingFrameMsMedian = median(paintingFrames);
  figures.paintingFrameMsP90 = percentile(paintingFrames, 0.9);
  figures.paintingFrameMsMax = Math.max(...paintingFrames);
} catch (error) {
  check(false, `the run stopped: ${error.message}`);
}

check(problems.length === 0, `the console shows no error${problems.length ? ':\n  ' + problems.join('\n  ') : ''}`);
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });

console.log(`browser: ${version}`);
console.log(`download, gzip-compressed: ${(downloadBytes / 1e6).toFixed(2)} MB (${Object.entries(download)
  .map(([name, bytes]) => `${name} ${(bytes / 1e6).toFixed(2)} MB`).join(', ')})`);
for (const [name, value] of Object.entries(figures)) {
  console.log(`${name}: ${typeof value === 'number' ? value.toFixed(2) : JSON.stringify(value)}`);
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
