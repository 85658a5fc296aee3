// The page in a real browser: Debian's Chromium, headless, driven by
// playwright-core, on the page's files served from this machine.
// Usage: node page_test.mjs PAGE_FOLDER REFERENCE_TOOL DEMO_ROM
// Each case runs in a browser context of its own (its own storage), and
// the run ends with the plain "N passed, N failed" line.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import zlib from 'node:zlib';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(path.join(here, '../../node_modules/playwright-core/index.mjs'));
const [pageFolder, referenceTool, demoRom] = process.argv.slice(2).map((p) => path.resolve(p));

// Frames from power on to the monitor's prompt, with some to spare.
const BOOT_FRAMES = 100;
// A key held over a few frames.
const KEY_HOLD_MS = 80;

// ---- The fixtures ----

// A tape holding one block as the demo ROM writes it: leader, sync, address,
// length, data, and the checksum that makes their sum 0 modulo 256.
function tapeBlock(address, data) {
  const bytes = [];
  for (let i = 0; i < 256; i++) bytes.push(0);
  bytes.push(0x3c, 0x5a);
  const head = [address >> 8, address & 0xff, data.length >> 8, data.length & 0xff];
  let sum = 0;
  for (const b of [...head, ...data]) {
    bytes.push(b);
    sum += b;
  }
  bytes.push((256 - (sum & 0xff)) & 0xff);
  return Buffer.from(bytes);
}
const TAPE_ADDRESS = 0x3000;
const TAPE_DATA = [0x4b, 0x45, 0x53, 0x54, 0x52, 0x41, 0x4e, 0x45];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrane-page-'));
const tapeFile = path.join(work, 'blocks.k7');
fs.writeFileSync(tapeFile, tapeBlock(TAPE_ADDRESS, TAPE_DATA));
// The demo ROM with the 6809's reserved vector (0xFFF0, which nothing reads)
// changed: the ROM that runs tells itself by that byte.
const ROM_MARK = 0xfff0;
const romFile = path.join(work, 'mine.rom');
const romImage = fs.readFileSync(demoRom);
romImage[ROM_MARK - 0xc000] ^= 0xff;
fs.writeFileSync(romFile, romImage);
const badFile = path.join(work, 'notes.txt');
fs.writeFileSync(badFile, 'not a tape\n');

// ---- The server: the page's files, and the fixtures under /fixtures/ ----

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://page').pathname);
  const file = name.startsWith('/fixtures/')
    ? path.join(work, path.basename(name))
    : path.join(pageFolder, name === '/' ? 'index.html' : path.normalize(name));
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    response.end(data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}
const browser = await chromium.launch({
  executablePath: process.env.KESTRANE_CHROMIUM || chromiumPath(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

// ---- Helpers ----

// A page of its own context, its console kept: errors apart.
async function openPage(context, query = '', init = null, initArgument = undefined) {
  const page = await context.newPage({ viewport: { width: 800, height: 560 } });
  page.messages = [];
  page.errors = [];
  page.on('console', (message) => {
    page.messages.push(message.text());
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(error.message));
  if (init) await page.addInitScript(init, initArgument);
  await page.goto(origin + '/' + query);
  return page;
}

async function waitFor(page, what, test, timeout = 15000, argument = undefined) {
  const start = Date.now();
  for (;;) {
    const value = await page.evaluate(test, argument);
    if (value) return value;
    if (Date.now() - start > timeout) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(50);
  }
}

const frames = (page) => page.evaluate(() => (window.Module && Module.calledRun ? Module._web_frames() : 0));
async function booted(page) {
  await waitFor(page, 'the monitor\'s prompt', (boot) => window.Module && Module.calledRun &&
    Module._web_frames() >= boot, 15000, BOOT_FRAMES);
}
const peek = (page, address) => page.evaluate((a) => Module._web_peek(a), address);
const overlay = (page) => page.evaluate(() => UTF8ToString(Module._web_overlay_text()));
// Each key held a while and let go as long before the next, as a hand types:
// the MO5's keyboard scan sees it down, then up, even the same key twice.
async function tap(page, key) {
  await page.keyboard.down(key);
  await page.waitForTimeout(KEY_HOLD_MS);
  await page.keyboard.up(key);
  await page.waitForTimeout(KEY_HOLD_MS);
}
async function typeLine(page, text) {
  await page.click('#screen');
  for (const c of text) await tap(page, c === ' ' ? 'Space' : c);
  await tap(page, 'Enter');
}

// ---- The cases ----

const cases = [];
const test = (name, body) => cases.push({ name, body });

test('the page loads and runs the MO5 with no console error', async (context) => {
  const page = await openPage(context);
  await booted(page);
  const before = await frames(page);
  await page.waitForTimeout(1000);
  const after = await frames(page);
  // At the MO5's own speed: 50 frames a second, give or take the start.
  if (after - before < 40 || after - before > 60) throw new Error(`${after - before} frames in a second`);
  if (page.errors.length) throw new Error('console errors: ' + page.errors.join(' | '));
  if (!/Kestrane - exact speed/.test(await page.title())) throw new Error('title ' + (await page.title()));
});

test('the canvas shows the headless host\'s picture pixel for pixel', async (context) => {
  const FRAMES = 120;
  const run = spawnSync(referenceTool, [demoRom, String(FRAMES)], { cwd: work, maxBuffer: 1 << 20 });
  if (run.status !== 0) throw new Error('web_reference failed: ' + run.stderr);
  const reference = run.stdout;
  if (reference.length !== 320 * 200 * 3) throw new Error('reference of ' + reference.length + ' bytes');
  const page = await openPage(context, '', (frames) => { window.Module = { kestraneStopAfter: frames }; }, FRAMES);
  await waitFor(page, 'the frame to stop at', (n) => window.Module && Module.calledRun &&
    Module._web_frames() >= n && Module._web_shown(4) === 1, 15000, FRAMES);
  await page.waitForTimeout(200); // the picture drawn after the last frame
  const result = await page.evaluate((expected) => {
    const x0 = Module._web_shown(0), y0 = Module._web_shown(1);
    const scale = Module._web_shown(2) / 320;
    const canvas = Module.kestrane.canvas;
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const bytes = Uint8Array.from(atob(expected), (c) => c.charCodeAt(0));
    let wrong = 0, first = '';
    for (let y = 0; y < 200; y++) {
      for (let x = 0; x < 320; x++) {
        // Each MO5 pixel is a square block: its corners and its middle.
        for (const [dx, dy] of [[0, 0], [scale - 1, scale - 1], [scale >> 1, scale >> 1]]) {
          const at = ((y0 + y * scale + dy) * canvas.width + x0 + x * scale + dx) * 4;
          const e = (y * 320 + x) * 3;
          if (pixels[at] !== bytes[e] || pixels[at + 1] !== bytes[e + 1] || pixels[at + 2] !== bytes[e + 2]) {
            if (!wrong) first = `(${x}, ${y}): ${pixels[at]},${pixels[at + 1]},${pixels[at + 2]} for ${bytes[e]},${bytes[e + 1]},${bytes[e + 2]}`;
            wrong++;
          }
        }
      }
    }
    return { wrong, first, scale, frames: Module._web_frames() };
  }, reference.toString('base64'));
  if (result.frames !== FRAMES) throw new Error(`stopped at frame ${result.frames}`);
  if (result.scale < 1 || result.scale !== Math.floor(result.scale)) throw new Error('scale ' + result.scale);
  if (result.wrong) throw new Error(`${result.wrong} pixels differ, first at ${result.first}`);
});

test('m 2300 41 typed by character reaches the monitor', async (context) => {
  const page = await openPage(context, '?keyboard=character');
  await booted(page);
  if ((await peek(page, 0x2300)) !== 0) throw new Error('0x2300 holds something at start');
  await typeLine(page, 'm 2300 41');
  await waitFor(page, '0x41 at 0x2300', () => Module._web_peek(0x2300) === 0x41, 5000);
});

test('a tape from the file picker loads with the monitor\'s L', async (context) => {
  const page = await openPage(context);
  await booted(page);
  await page.setInputFiles('#tape-input', tapeFile);
  await waitFor(page, 'the tape put in', () => /tape inserted/.test(UTF8ToString(Module._web_overlay_text())), 5000)
    .catch(async (error) => { throw new Error(error.message + ': ' + await overlay(page)); });
  await typeLine(page, 'l');
  await waitFor(page, 'the block in memory', (args) => args.data.every((b, i) =>
    Module._web_peek(args.address + i) === b), 10000, { address: TAPE_ADDRESS, data: TAPE_DATA });
});

test('a tape named in the address loads with the monitor\'s L', async (context) => {
  const page = await openPage(context, '?tape=/fixtures/blocks.k7');
  await booted(page);
  await waitFor(page, 'the tape put in', () => /tape inserted/.test(UTF8ToString(Module._web_overlay_text())), 5000)
    .catch(async (error) => { throw new Error(error.message + ': ' + await overlay(page)); });
  await typeLine(page, 'l');
  await waitFor(page, 'the block in memory', (args) => args.data.every((b, i) =>
    Module._web_peek(args.address + i) === b), 10000, { address: TAPE_ADDRESS, data: TAPE_DATA });
});

test('Escape opens the control menu, and a click on an option runs it', async (context) => {
  const page = await openPage(context);
  await booted(page);
  await page.click('#screen');
  await tap(page, 'Escape');
  // The row of the menu's option that goes back to the emulation.
  const row = await waitFor(page, 'the control menu', () => {
    if (Module._web_shown(4) !== 0) return 0;
    const cells = Module._web_text_cells();
    for (let r = 0; r < 25; r++) {
      let text = '';
      for (let c = 0; c < 80; c++) text += String.fromCharCode(Module.HEAPU8[cells + (r * 80 + c) * 2]);
      if (text.includes('ctiver l')) return r + 1;
    }
    return 0;
  }, 5000);
  const box = await page.locator('#screen').boundingBox();
  const shown = await page.evaluate(() => [Module._web_shown(0), Module._web_shown(1), Module._web_shown(2)]);
  const ratio = box.width / (await page.evaluate(() => Module.kestrane.canvas.width));
  const cell = (shown[2] / 640) * ratio;
  await page.mouse.move(box.x + shown[0] * ratio + 39.5 * 8 * cell, box.y + shown[1] * ratio + (row - 0.5) * 16 * cell);
  await page.waitForTimeout(KEY_HOLD_MS);
  await page.mouse.down();
  await page.waitForTimeout(KEY_HOLD_MS);
  await page.mouse.up();
  await waitFor(page, 'the emulation back', () => Module._web_shown(4) === 1, 5000);
  const before = await frames(page);
  await page.waitForTimeout(500);
  if ((await frames(page)) <= before) throw new Error('the machine does not run again');
});

test('a state saved survives a reload of the page', async (context) => {
  const page = await openPage(context, '?keyboard=character');
  await booted(page);
  await typeLine(page, 'm 2300 41');
  await waitFor(page, '0x41 at 0x2300', () => Module._web_peek(0x2300) === 0x41, 5000);
  await tap(page, 'F9');
  await waitFor(page, 'the state saved', () => /slot 0: /.test(UTF8ToString(Module._web_overlay_text())), 5000);
  await page.evaluate(() => Module.kestrane.saved());
  await page.reload();
  await booted(page);
  if ((await peek(page, 0x2300)) !== 0) throw new Error('the reload did not start the machine afresh');
  await page.click('#screen');
  await tap(page, 'F10');
  await waitFor(page, 'the state loaded', () => Module._web_peek(0x2300) === 0x41, 5000);
});

test('a ROM picked is kept in the browser and runs from then on', async (context) => {
  const page = await openPage(context);
  await booted(page);
  const demo = await peek(page, ROM_MARK);
  await page.setInputFiles('#rom-input', romFile);
  // The page starts again by itself, with the ROM picked.
  await page.waitForEvent('load');
  await booted(page);
  if ((await peek(page, ROM_MARK)) !== (demo ^ 0xff)) throw new Error('the demo ROM runs still');
  await page.reload();
  await booted(page);
  if ((await peek(page, ROM_MARK)) !== (demo ^ 0xff)) throw new Error('the ROM was not kept');
  await page.click('#demo-rom');
  await page.waitForEvent('load');
  await booted(page);
  if ((await peek(page, ROM_MARK)) !== demo) throw new Error('the demo ROM did not come back');
});

test('the sound runs after a click and plays the monitor\'s scale', async (context) => {
  const page = await openPage(context);
  await booted(page);
  const before = await page.evaluate(() => Module.kestrane.audio ? Module.kestrane.audio.state : 'none');
  if (before === 'running') throw new Error('the sound ran before any click');
  await page.click('#screen');
  await waitFor(page, 'the sound running', () => Module.kestrane.audio &&
    Module.kestrane.audio.state === 'running', 5000);
  // The program hands it samples from then on; the monitor's scale (B),
  // eight notes of hundreds of periods each, moves the speaker far more
  // often than anything at the prompt.
  await waitFor(page, 'samples queued', () => Module.kestrane.played > 0, 5000);
  await page.waitForTimeout(500);
  const edges = await page.evaluate(() => Module.kestrane.edges);
  await typeLine(page, 'b');
  await waitFor(page, 'the scale heard', (from) => Module.kestrane.edges - from > 800, 5000, edges);
});

// The RGB pixels of a PNG (8-bit RGB, no interlace, each row's filter none,
// as the page writes them), or a reason it is none.
function pngPixels(bytes) {
  if (bytes.subarray(0, 8).toString('binary') !== '\x89PNG\r\n\x1a\n') return 'no PNG signature';
  let at = 8, width = 0, height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.subarray(at + 4, at + 8).toString('binary');
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (zlib.crc32 && zlib.crc32(bytes.subarray(at + 4, at + 8 + length)) !== bytes.readUInt32BE(at + 8 + length))
      return 'a bad CRC in ' + type;
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) return 'not 8-bit RGB';
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  if (raw.length !== height * (1 + width * 3)) return 'rows of the wrong length';
  const pixels = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    if (raw[y * (1 + width * 3)] !== 0) return 'a row filtered';
    raw.copy(pixels, y * width * 3, y * (1 + width * 3) + 1, (y + 1) * (1 + width * 3));
  }
  return { width, height, pixels };
}

test('F12 writes the picture as a PNG, and Download gives it', async (context) => {
  const page = await openPage(context);
  await booted(page);
  await page.click('#screen');
  await tap(page, 'F12');
  const name = await waitFor(page, 'the screenshot', () => {
    const m = /kestrane-\d{8}-\d{6}(-\d+)?\.png/.exec(UTF8ToString(Module._web_overlay_text()));
    return m ? m[0] : '';
  }, 5000);
  await page.focus('#files');
  await page.selectOption('#files', name);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const saved = path.join(work, 'shot.png');
  await download.saveAs(saved);
  const png = pngPixels(fs.readFileSync(saved));
  if (typeof png === 'string') throw new Error(png);
  if (png.width !== 320 || png.height !== 200) throw new Error(`${png.width} x ${png.height}`);
  // The picture on the canvas once the notice has gone from over it, but
  // for the cursor's blink.
  await waitFor(page, 'the notice gone', () => UTF8ToString(Module._web_overlay_text()) === '', 8000);
  await page.waitForTimeout(200);
  const shown = Buffer.from(await page.evaluate(() => {
    const x0 = Module._web_shown(0), y0 = Module._web_shown(1), scale = Module._web_shown(2) / 320;
    const canvas = Module.kestrane.canvas;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = [];
    for (let y = 0; y < 200; y++)
      for (let x = 0; x < 320; x++) {
        const at = ((y0 + y * scale) * canvas.width + x0 + x * scale) * 4;
        out.push(data[at], data[at + 1], data[at + 2]);
      }
    return out;
  }));
  let differ = 0;
  for (let i = 0; i < 320 * 200; i++)
    if (png.pixels.compare(shown, i * 3, i * 3 + 3, i * 3, i * 3 + 3) !== 0) differ++;
  if (differ > 64) throw new Error(`${differ} pixels differ from the canvas`);
});

test('a file that is no tape is refused with the desktop program\'s message', async (context) => {
  const page = await openPage(context);
  await booted(page);
  await page.setInputFiles('#tape-input', badFile);
  await waitFor(page, 'the refusal', () => /refused notes\.txt \(not a tape, a binary or a cartridge\)/.test(
    UTF8ToString(Module._web_overlay_text())), 5000);
  if (!page.messages.includes('Kestrane takes .k7 tapes, .bin binaries and .m5 or .rom cartridges: notes.txt is none of them'))
    throw new Error('no message on the console: ' + page.messages.slice(-5).join(' | '));
});

// ---- The run ----

let passed = 0, failed = 0;
const only = process.env.KESTRANE_PAGE_TEST;
for (const { name, body } of cases) {
  if (only && !name.includes(only)) continue;
  const context = await browser.newContext();
  const start = Date.now();
  try {
    await body(context);
    passed++;
    console.log(`ok - ${name} (${Date.now() - start} ms)`);
  } catch (error) {
    failed++;
    console.log(`not ok - ${name}: ${error.message}`);
  } finally {
    await context.close();
  }
}
await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
