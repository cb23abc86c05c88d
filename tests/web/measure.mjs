// Figures of the web build in headless Chromium on this machine: download size, time to the first
// frame, frames a second at two screen sizes, and what each copy of the store to IndexedDB writes.
// Figures to read, not tests: nothing here passes or fails.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { dist, frames, launch, open, phone, serve } from './browser.mjs';

const seconds = Number(process.env.QUARROW_MEASURE_SECONDS || 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let raw = 0, compressed = 0;
console.log('download:');
for (const name of fs.readdirSync(dist).sort()) {
  const file = path.join(dist, name);
  const size = fs.statSync(file).size;
  const brotli = execFileSync('brotli', ['-c', '-q', '11', file]).length;
  raw += size;
  compressed += brotli;
  console.log(`  ${name.padEnd(14)} ${(size / 1e6).toFixed(2)} MB, brotli ${(brotli / 1e6).toFixed(2)} MB`);
}
console.log(`  all            ${(raw / 1e6).toFixed(2)} MB, brotli ${(compressed / 1e6).toFixed(2)} MB`);

const site = await serve();
const desk = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true };

// From the start of the page's navigation to the end of the first frame, a fresh profile each time.
const firsts = [];
for (let i = 0; i < 3; ++i) {
  const browser = await launch();
  const page = await open(browser, site.url, desk);
  await frames(page, 1);
  firsts.push(await page.evaluate(() => Module.quarrowFirstFrame));
  await browser.close();
}
firsts.sort((a, b) => a - b);
console.log(`first frame: ${firsts.map((t) => (t / 1000).toFixed(2)).join(' s, ')} s (median ${(firsts[1] / 1000).toFixed(2)} s)`);

async function rate(label, viewport, args) {
  const browser = await launch();
  const page = await open(browser, site.url + (args ? '?args=' + encodeURIComponent(args) : ''), viewport);
  await frames(page, 200); // past the loading scene
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const n0 = await page.evaluate(() => Module.quarrowFrames);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const n1 = await page.evaluate(() => Module.quarrowFrames);
  const fps = ((n1 - n0) * 1000) / (Date.now() - t0);
  const stats = await page.evaluate(() => Module.quarrowStore.stats);
  console.log(`${label}: canvas ${size[0]} x ${size[1]}, ${fps.toFixed(1)} frames a second`);
  await browser.close();
  return stats;
}
await rate('540 x 960, new game', desk);
await rate('phone 390 x 844 at density 3, new game', phone);
await rate('phone 390 x 844 at density 1, new game', { ...phone, deviceScaleFactor: 1 });
// WebGL names no renderer, so the window cannot tell a software one and multisamples as on a phone's GPU.
await rate('phone 390 x 844 at density 3, new game, --msaa 0', phone, '--msaa 0');
const stats = await rate('phone 390 x 844 at density 3, autoplay', phone, '--autoplay --mute');
console.log(`store copies during that run: ${stats.syncs}, ${(stats.bytes / Math.max(1, stats.syncs) / 1024).toFixed(1)} KB each on average, ` +
  `largest ${(stats.largest / 1024).toFixed(1)} KB, ${stats.failures} failed`);
site.server.close();
