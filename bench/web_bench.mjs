// The page against the native program, in one sitting: frames of the demo
// ROM at its monitor's prompt, run back to back at full speed, in headless
// Chromium (web_run_frames: the frame loop alone, nothing drawn) and on the
// headless host (build/bench/demo_rom_bench), by turns, ROUNDS times; the
// medians and their ratio (goal: 0.5 or more). Then the page's own full
// speed (F1: frames in most of each refresh, the picture drawn), and the
// share of a core the browser takes for the page at the MO5's speed,
// against the same browser on an empty page.
// Usage: node bench/web_bench.mjs [BUILD [ROUNDS [SECONDS]]] (make build and
// make web first).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(path.join(here, '../node_modules/playwright-core/index.mjs'));
const build = path.resolve(process.argv[2] || path.join(here, '../build'));
const rounds = Number(process.argv[3] || 5);
const seconds = Number(process.argv[4] || 20);
const pageFolder = path.join(build, 'web');
const nativeBench = path.join(build, 'bench/demo_rom_bench');
for (const needed of [path.join(pageFolder, 'kestrane.wasm'), nativeBench]) {
  if (!fs.existsSync(needed)) {
    console.error(`web_bench: ${needed} is missing: make build and make web first`);
    process.exit(2);
  }
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
// A page that only asks for every display refresh, as the page's loop does:
// what the browser itself spends on a page that does so.
const REFRESH_PAGE = '<!doctype html><canvas width=800 height=496></canvas><script>' +
  'function refresh() { requestAnimationFrame(refresh); } refresh();</script>';
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://page').pathname);
  if (name === '/refresh-only') {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(REFRESH_PAGE);
    return;
  }
  const file = path.join(pageFolder, name === '/' ? 'index.html' : path.normalize(name));
  fs.readFile(file, (error, data) => {
    response.writeHead(error ? 404 : 200, { 'Content-Type': TYPES[path.extname(file)] || 'text/plain' });
    response.end(error ? '' : data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.KESTRANE_CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function bootedPage() {
  const context = await browser.newContext();
  const page = await context.newPage({ viewport: { width: 800, height: 560 } });
  await page.goto(origin);
  await page.waitForFunction(() => window.Module && Module.calledRun && Module._web_frames() >= 100);
  return page;
}

function nativeFramesPerSecond() {
  const out = execFileSync(nativeBench, ['--benchmark_filter=BM_DemoRomAtPrompt',
    '--benchmark_min_time=1', '--benchmark_format=json'], { stdio: ['ignore', 'pipe', 'ignore'] });
  return JSON.parse(out).benchmarks[0].frames_per_second;
}

// About a second of frames in one go, the page's loop held off meanwhile.
async function pageFramesPerSecond(page) {
  return page.evaluate(() => {
    let frames = 200;
    for (;;) {
      const ms = Module._web_run_frames(frames);
      if (ms > 900) return frames * 1000 / ms;
      frames = Math.ceil(frames * Math.min(10, 1000 / Math.max(ms, 1)));
    }
  });
}

// CPU seconds used so far by the browser's processes (all of them: every
// process under this one but itself).
const TICKS = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;
function browserCpuSeconds() {
  const root = process.pid;
  const parents = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      times.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / TICKS);
    } catch (e) { /* gone */ }
  }
  let total = 0;
  for (const [pid, time] of times) {
    if (pid === root) continue;
    for (let at = pid; at; at = parents.get(at)) {
      if (at === root) {
        total += time;
        break;
      }
    }
  }
  return total;
}

// The share of a core the browser's processes take on a page, and, for the
// page's own thread, the share its profiler finds it busy (not idle).
async function coreShare(url) {
  const context = await browser.newContext();
  const page = await context.newPage({ viewport: { width: 800, height: 560 } });
  await page.goto(url);
  await sleep(3000);
  const profiler = await context.newCDPSession(page);
  await profiler.send('Profiler.enable');
  await profiler.send('Profiler.start');
  const cpu = browserCpuSeconds();
  const start = Date.now();
  await sleep(seconds * 1000);
  const share = (browserCpuSeconds() - cpu) / ((Date.now() - start) / 1000);
  const { profile } = await profiler.send('Profiler.stop');
  const idle = new Set(profile.nodes.filter((node) => node.callFrame.functionName === '(idle)')
    .map((node) => node.id));
  const busy = profile.samples.filter((id) => !idle.has(id)).length / Math.max(1, profile.samples.length);
  await context.close();
  return { share, busy };
}

// ---- Full speed, by turns ----

const page = await bootedPage();
const native = [], web = [];
for (let round = 0; round < rounds; round++) {
  native.push(nativeFramesPerSecond());
  web.push(await pageFramesPerSecond(page));
}
await page.context().close();
const nativeMedian = median(native), webMedian = median(web);
console.log(`full speed, frames a second (medians of ${rounds}): native ${nativeMedian.toFixed(0)}, ` +
            `page ${webMedian.toFixed(0)}; ratio ${(webMedian / nativeMedian).toFixed(2)} (goal 0.5)`);

// ---- The page's own full speed, the picture drawn ----

const live = await bootedPage();
await live.click('#screen');
await live.click('button[data-key=F1]');
await sleep(1000);
const before = await live.evaluate(() => Module._web_frames());
await sleep(3000);
const after = await live.evaluate(() => Module._web_frames());
console.log(`the page at full speed (F1), drawing: ${((after - before) / 3).toFixed(0)} frames a second`);
await live.context().close();

// ---- The MO5's speed: the browser's share of a core ----

const exact = await coreShare(origin);
const blank = await coreShare('about:blank');
const refresh = await coreShare(origin + 'refresh-only');
const percent = (share) => `${(share * 100).toFixed(1)} %`;
console.log(`at the MO5's speed over ${seconds} s: the browser ${percent(exact.share)} of a core ` +
            `(${percent(blank.share)} on an empty page, ${percent(refresh.share)} on a page that only ` +
            `asks for each refresh); the page's own thread busy ${percent(exact.busy)} of the time`);

await browser.close();
server.close();
