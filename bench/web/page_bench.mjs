#!/usr/bin/env node
// The browser page beside its floors (bench/web/floor, built with the same options: a window
// with one line of text, and a window that only waits, its one field's cursor blinking):
// the bytes of each page, raw, gzip -9 and brotli q11; the time from navigation to the window
// first drawn, over shuffled loads; and the main thread's busy time a second while the page
// is left alone, the game's after a deal. Chromium from the system,
// headless, driven through puppeteer-core; both pages served from 127.0.0.1 by this script,
// precompressed as the page's server serves them. Writes the samples as Google Benchmark JSON
// (web/game, web/floor, web/still), prints medians, ranges and ratios with the load average, and judges
// them by the list web_page of bench/baseline.json. Exit 1: a goal missed; 2: a measure
// failed or is unsound; 3: the load average was over half the cores (no result).
//
//   node page_bench.mjs --game DIR --floor DIR --still DIR [--runs 15] [--idle 10] [--idle-runs 5]
//        [--modules DIR] [--out FILE] [--baseline FILE] [--seed N] [--smoke]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {promisify} from 'node:util';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);

function parseArgs(argv) {
  const o = {
    runs: 15, idle: 10, idleRuns: 5, seed: Date.now() % 100000, smoke: false,
    modules: process.env.ZHUKLONY_NODE_MODULES ?? '', out: '', chromium: '/usr/bin/chromium',
    baseline: path.join(here, '..', 'baseline.json'), game: '', floor: '', still: '',
    gameHtml: 'index.html', floorHtml: 'text_page.html', stillHtml: 'still_page.html',
  };
  for (let i = 2; i < argv.length; ++i) {
    const key = argv[i].replace(/^--/, '').replace(/-(.)/g, (_, c) => c.toUpperCase());
    if (key === 'smoke') { o.smoke = true; continue; }
    if (!(key in o) || i + 1 >= argv.length) fail(`unknown or incomplete option ${argv[i]}`);
    const v = argv[++i];
    o[key] = typeof o[key] === 'number' ? Number(v) : v;
  }
  if (!o.game || !o.floor || !o.still) fail('--game DIR, --floor DIR and --still DIR are needed');
  if (o.smoke) Object.assign(o, {runs: 1, idle: 1, idleRuns: 1});
  return o;
}

function fail(why, code = 2) {
  console.error(`page_bench: ${why}`);
  process.exit(code);
}

// The files of a page as the server sends them: each file's own bytes, and its gzip and
// brotli forms made here at the highest settings (gzip -9, brotli q11 with a 16 MiB window,
// what `gzip -9` and `brotli` give), whatever the folder holds beside it.
async function pageFiles(dir) {
  const gzip = promisify(zlib.gzip), brotli = promisify(zlib.brotliCompress);
  const files = new Map();
  const work = [];
  for (const name of fs.readdirSync(dir, {recursive: true})) {
    const full = path.join(dir, name);
    if (!fs.statSync(full).isFile() || /\.(br|gz)$/.test(name)) continue;
    const raw = fs.readFileSync(full);
    // Compressed on Node's pool of threads, the files of all pages side by side.
    work.push(Promise.all([
      gzip(raw, {level: 9}),
      brotli(raw, {params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
      }}),
    ]).then(([gz, br]) => files.set('/' + name.split(path.sep).join('/'), {raw, gzip: gz, br})));
  }
  await Promise.all(work);
  if (files.size === 0) fail(`${dir}: no files`);
  return files;
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.ico': 'image/x-icon', '.css': 'text/css',
  '.json': 'application/json',
};

// One server for the pages, /game/, /floor/ and /still/: brotli where the browser takes it, else gzip.
function serve(pages) {
  const served = {br: 0, gzip: 0, identity: 0};
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const [, page, ...rest] = url.pathname.split('/');
    const file = pages[page]?.get('/' + rest.join('/'));
    if (!file) { res.writeHead(404).end(); return; }
    const accepts = String(req.headers['accept-encoding'] ?? '').split(',').map(s => s.trim().split(';')[0]);
    const encoding = accepts.includes('br') ? 'br' : accepts.includes('gzip') ? 'gzip' : 'identity';
    ++served[encoding];
    const body = encoding === 'identity' ? file.raw : file[encoding];
    const headers = {
      'Content-Type': types[path.extname(url.pathname)] ?? 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-store', Vary: 'Accept-Encoding',
    };
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    res.writeHead(200, headers).end(body);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({server, served})));
}

// Set in each page before its scripts run: the moment a canvas first receives pixels (Qt
// draws a window's backing store with putImageData), and how often the page asks the
// browser to wake it (timeouts, animation frames).
function instrument() {
  const wake = {timeouts: 0, frames: 0};
  window.__bench = {firstDraw: undefined, canvas: undefined, wake};
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...a) {
    if (window.__bench.firstDraw === undefined) {
      window.__bench.firstDraw = performance.now();
      window.__bench.canvas = this.canvas;
    }
    return put.apply(this, a);
  };
  const setTimeout = window.setTimeout;
  window.setTimeout = function (...a) { ++wake.timeouts; return setTimeout.apply(this, a); };
  const raf = window.requestAnimationFrame;
  window.requestAnimationFrame = function (...a) { ++wake.frames; return raf.apply(this, a); };
}

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

// A small seeded generator, so that a run's order can be repeated from its printed seed.
function shuffler(seed) {
  let s = seed >>> 0 || 1;
  const next = () => (s = (Math.imul(s ^ (s >>> 15), 0x2c1b3c6d) + 0x6d2b79f5) >>> 0) / 2 ** 32;
  return list => {
    for (let i = list.length - 1; i > 0; --i) {
      const j = Math.floor(next() * (i + 1));
      [list[i], list[j]] = [list[j], list[i]];
    }
    return list;
  };
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

async function taskSeconds(cdp) {
  const {metrics} = await cdp.send('Performance.getMetrics');
  const m = metrics.find(x => x.name === 'TaskDuration');
  if (!m) fail('Chromium gave no TaskDuration');
  return m.value;
}

// The window's client area on the page: the canvas Qt drew into first.
async function windowRect(page) {
  const r = await page.evaluate(() => {
    const b = window.__bench.canvas.getBoundingClientRect();
    return {x: b.x, y: b.y, width: b.width, height: b.height};
  });
  if (r.width < 100 || r.height < 100) fail(`the first drawn canvas is ${r.width}×${r.height}`);
  return r;
}

// The empty background of the game's client area, where its pop-up menu opens and where the
// pointer rests while the page idles; the same spot of the floor.
const background = {x: 560, y: 480};
// The middle of the still floor's one field (bench/web/floor/floor_page.cpp).
const stillField = {x: 484, y: 378};

// A right-click on the background, then Down, Down, Return: "Новая игра". The window must
// look different afterwards (the tanks are dealt), or there was no deal.
async function deal(page, rect) {
  const clip = {...rect};
  const before = await page.screenshot({clip});
  for (let attempt = 0; attempt < 3; ++attempt) {
    await page.mouse.click(rect.x + background.x, rect.y + background.y, {button: 'right'});
    await sleep(300);
    for (const key of ['ArrowDown', 'ArrowDown', 'Enter']) {
      await page.keyboard.press(key);
      await sleep(30);
    }
    await sleep(500);
    const after = await page.screenshot({clip});
    if (!before.equals(after)) return after;
  }
  fail('the window did not change after the pop-up menu\'s "Новая игра": no deal');
}

async function load(browser, url, name, o, idleRound, shots) {
  const context = await browser.createBrowserContext();  // its own cache: a first visit
  try {
    const page = await context.newPage();
    await page.setViewport({width: 1280, height: 900});
    await page.evaluateOnNewDocument(instrument);
    const errors = [];
    page.on('pageerror', e => errors.push(String(e)));
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    await page.goto(url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.__bench.firstDraw !== undefined, {timeout: 60000})
      .catch(() => fail(`${name}: nothing drawn within 60 s${errors.length ? ': ' + errors[0] : ''}`));
    const sample = {name, firstDrawMs: await page.evaluate(() => window.__bench.firstDraw)};
    if (!idleRound) return sample;
    const rect = await windowRect(page);
    // Each window is made the active one, its field (if it has one) taking the keys, as a
    // player's click makes it: the game's through its menu, the still floor's by a click on
    // its field. A focused field blinks its cursor, the game's as the floor's.
    if (name === 'game') {
      const shot = await deal(page, rect);
      if (shots) fs.writeFileSync(path.join(shots, 'game-dealt.png'), shot);
    } else {
      const spot = name === 'still' ? stillField : background;
      await page.mouse.click(rect.x + spot.x, rect.y + spot.y);
      if (shots) fs.writeFileSync(path.join(shots, `${name}.png`), await page.screenshot({clip: rect}));
    }
    await page.mouse.move(rect.x + background.x, rect.y + background.y);
    await sleep(1000);
    const wakeBefore = await page.evaluate(() => ({...window.__bench.wake}));
    const busyBefore = await taskSeconds(cdp);
    const begin = performance.now();
    await sleep(o.idle * 1000);
    const busyAfter = await taskSeconds(cdp);
    const seconds = (performance.now() - begin) / 1000;
    const wakeAfter = await page.evaluate(() => ({...window.__bench.wake}));
    sample.idleBusyMsPerSecond = (busyAfter - busyBefore) * 1000 / seconds;
    sample.idleWakeupsPerSecond =
      (wakeAfter.timeouts - wakeBefore.timeouts + wakeAfter.frames - wakeBefore.frames) / seconds;
    if (errors.length) fail(`${name}: ${errors[0]}`);
    return sample;
  } finally {
    await context.close();
  }
}

function loadAverage() {
  return os.loadavg()[0];
}

function cores() {
  return os.availableParallelism?.() ?? os.cpus().length;
}

function chromiumArgs(dataDir) {
  const args = ['--headless', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', `--user-data-dir=${dataDir}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

function report(samples, sizes, o, loads, served) {
  const names = ['floor', 'still', 'game'];
  const get = (n, k) => samples.filter(s => s.name === n && s[k] !== undefined).map(s => s[k]);
  const cell = (v, unit, digits) => {
    if (!v.length) return '–';
    const range = `${Math.min(...v).toFixed(digits)}–${Math.max(...v).toFixed(digits)}`;
    return `${median(v).toFixed(digits)} ${unit} (${range})`;
  };
  const ratio = (a, b) => (a.length && b.length ? `${(median(a) / median(b)).toFixed(2)} ×` : '–');
  console.log(`\n${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC, ${cores()} cores, ` +
    `load average ${loads[0].toFixed(2)} at the start, ${loads[1].toFixed(2)} at the end; ` +
    `${o.runs} loads of each in shuffled order (seed ${o.seed}), idle ${o.idle} s in the first ` +
    `${o.idleRuns}; ${o.chromiumVersion}`);
  console.log('\n| page | files | raw | gzip -9 | brotli q11 |\n|---|---|---|---|---|');
  for (const n of names) {
    const s = sizes[n];
    console.log(`| ${n} | ${s.files} | ${mb(s.raw)} | ${mb(s.gzip)} | ${mb(s.br)} |`);
    console.log(`| ${n}: ${s.biggest.name} | | ${mb(s.biggest.raw)} | ${mb(s.biggest.gzip)} | ${mb(s.biggest.br)} |`);
  }
  console.log('\n| figure | text floor | still floor | game | game / text | game / still |\n|---|---|---|---|---|---|');
  for (const [label, key, unit, digits] of [
    ['navigation to first drawn', 'firstDrawMs', 'ms', 1],
    ['idle, main thread busy', 'idleBusyMsPerSecond', 'ms/s', 2],
    ['idle, wakeups (timeouts + frames)', 'idleWakeupsPerSecond', '/s', 1]]) {
    const [f, st, g] = names.map(n => get(n, key));
    console.log(`| ${label} | ${cell(f, unit, digits)} | ${cell(st, unit, digits)} | ${cell(g, unit, digits)} | ${ratio(g, f)} | ${ratio(g, st)} |`);
  }
  console.log(`\nresponses by encoding: ${JSON.stringify(served)}`);
}

const mb = n => `${(n / 1e6).toFixed(2)} MB`;

function sizeOf(files) {
  const t = {files: files.size, raw: 0, gzip: 0, br: 0, biggest: {raw: -1}};
  for (const [name, f] of files) {
    t.raw += f.raw.length; t.gzip += f.gzip.length; t.br += f.br.length;
    if (f.raw.length > t.biggest.raw) {
      t.biggest = {name: name.slice(1), raw: f.raw.length, gzip: f.gzip.length, br: f.br.length};
    }
  }
  return t;
}

// Google Benchmark's form, as bench/README.md describes: one entry a load, real_time the
// first draw; idle figures and the bytes as counters.
function toJson(samples, sizes, o, loads) {
  const benchmarks = samples.map((s, i) => {
    const e = {name: `web/${s.name}`, run_name: `web/${s.name}`, run_type: 'iteration',
      repetitions: o.runs, repetition_index: i, iterations: 1, real_time: s.firstDrawMs,
      cpu_time: s.firstDrawMs, time_unit: 'ms',
      bytes_raw: sizes[s.name].raw, bytes_gzip: sizes[s.name].gzip, bytes_brotli: sizes[s.name].br};
    if (s.idleBusyMsPerSecond !== undefined) {
      e.idle_busy_ms_per_second = s.idleBusyMsPerSecond;
      e.idle_wakeups_per_second = s.idleWakeupsPerSecond;
    }
    return e;
  });
  return {context: {date: new Date().toISOString(), num_cpus: cores(), load_avg: [loads[0]],
    load_avg_at_end: [loads[1]], seed: o.seed, chromium: o.chromiumVersion}, benchmarks};
}

// The goals of the list web_page: a ratio of the game's median to a floor's (goal_ratio), a
// margin over it for a figure that may be zero (goal_above), or a bound on the game's own
// figure (at_most).
function judge(samples, sizes, baselineFile) {
  const goals = JSON.parse(fs.readFileSync(baselineFile, 'utf8')).web_page;
  if (!Array.isArray(goals) || goals.length === 0) fail(`${baselineFile}: no list web_page`);
  const figureOf = (name, figure) => {
    const n = name.replace(/^web\//, '');
    if (figure.startsWith('bytes_')) {
      return sizes[n]?.[{bytes_raw: 'raw', bytes_gzip: 'gzip', bytes_brotli: 'br'}[figure]];
    }
    const key = {real_time: 'firstDrawMs', idle_busy_ms_per_second: 'idleBusyMsPerSecond',
      idle_wakeups_per_second: 'idleWakeupsPerSecond'}[figure];
    const v = samples.filter(s => s.name === n && s[key] !== undefined).map(s => s[key]);
    return v.length ? median(v) : undefined;
  };
  let missed = 0;
  for (const g of goals) {
    const value = figureOf(g.name, g.figure);
    if (value === undefined || !Number.isFinite(value)) fail(`${g.name} ${g.figure}: no figure`);
    let verdict, met = true;
    if (g.floor) {
      const floor = figureOf(g.floor, g.figure);
      if (floor === undefined || !Number.isFinite(floor)) fail(`${g.floor} ${g.figure}: no figure`);
      if (g.goal_above !== undefined) {
        met = value <= floor + g.goal_above;
        verdict = `${(value - floor).toFixed(2)} above ${g.floor}, goal ≤ ${g.goal_above}`;
      } else {
        if (!(floor > 0)) fail(`${g.floor} ${g.figure}: no floor to divide by (${floor})`);
        met = g.goal_ratio === undefined || value / floor <= g.goal_ratio;
        verdict = `${(value / floor).toFixed(3)} × ${g.floor}` +
          (g.goal_ratio === undefined ? '' : `, goal ≤ ${g.goal_ratio}`);
      }
    } else {
      met = value <= g.at_most;
      verdict = `${value}, goal ≤ ${g.at_most}`;
    }
    if (g.report_only) verdict += ' (shown, not judged)';
    else verdict += met ? ': met' : ': MISSED';
    if (!met && !g.report_only) ++missed;
    console.log(`${g.name} ${g.figure}: ${verdict}`);
  }
  return missed;
}

async function main() {
  const o = parseArgs(process.argv);
  const require = createRequire(path.join(path.resolve(o.modules || here), 'node_modules', 'x.js'));
  const puppeteer = require('puppeteer-core');
  o.chromiumVersion = execFileSync(o.chromium, ['--version'], {encoding: 'utf8'}).trim();

  const html = {game: o.gameHtml, floor: o.floorHtml, still: o.stillHtml};
  const [game, floor, still] = await Promise.all([o.game, o.floor, o.still].map(pageFiles));
  const pages = {game, floor, still};
  for (const n of Object.keys(pages)) {
    if (!pages[n].has('/' + html[n])) fail(`${n}: no ${html[n]}`);
  }
  const sizes = Object.fromEntries(Object.entries(pages).map(([n, f]) => [n, sizeOf(f)]));
  const {server, served} = await serve(pages);
  const base = `http://127.0.0.1:${server.address().port}`;
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'page-bench-'));
  const shots = o.out ? path.join(path.dirname(o.out), 'shots') : '';
  if (shots) fs.mkdirSync(shots, {recursive: true});

  const loadAtStart = loadAverage();
  const browser = await puppeteer.launch({executablePath: o.chromium, headless: true,
    args: chromiumArgs(dataDir), ignoreDefaultArgs: ['--headless=new']});
  const shuffle = shuffler(o.seed);
  const samples = [];
  try {
    for (let round = 0; round < o.runs; ++round) {
      for (const name of shuffle(['game', 'floor', 'still'])) {
        samples.push(await load(browser, `${base}/${name}/${html[name]}`, name, o,
          round < o.idleRuns, round === 0 ? shots : ''));
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(dataDir, {recursive: true, force: true});
  }
  const loads = [loadAtStart, loadAverage()];
  for (const s of samples) {
    if (!(s.firstDrawMs > 0)) fail(`${s.name}: first draw at ${s.firstDrawMs} ms`);
    if (s.idleBusyMsPerSecond !== undefined && !(s.idleBusyMsPerSecond >= 0 && s.idleBusyMsPerSecond <= 1000)) {
      fail(`${s.name}: busy ${s.idleBusyMsPerSecond} ms a second`);
    }
  }
  report(samples, sizes, o, loads, served);
  if (o.out) fs.writeFileSync(o.out, JSON.stringify(toJson(samples, sizes, o, loads), null, 1));
  const missed = judge(samples, sizes, o.baseline);
  if (o.smoke) return 0;  // every measure ran and is sound; no goal is judged in a smoke run
  if (Math.max(...loads) > cores() / 2) {
    console.log(`load average over half the cores (${cores() / 2}): no result`);
    return 3;
  }
  return missed ? 1 : 0;
}

main().then(code => process.exit(code), e => fail(e.stack ?? String(e)));
