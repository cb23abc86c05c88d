// Figures of the web build in headless Chromium on this machine: download size, time to the first
// frame, frames a second at two screen sizes, and what each copy of the store to IndexedDB writes.
// Figures to read, not tests: nothing here passes or fails.
import fs from 'node:fs';
import path from 'node:path';

import { dist, frames, launch, open, phone, serve } from './browser.mjs';

const seconds = Number(process.env.QUARROW_MEASURE_SECONDS || 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let raw = 0, compressed = 0;
console.log('download (as served, brotli when there is a copy):');
for (const name of fs.readdirSync(dist).sort()) {
  if (/\.(br|gz)$/.test(name)) continue;
  const file = path.join(dist, name);
  const size = fs.statSync(file).size;
  const sent = fs.existsSync(file + '.br') ? fs.statSync(file + '.br').size : size;
  raw += size;
  compressed += sent;
  console.log(`  ${name.padEnd(34)} ${(size / 1e6).toFixed(3)} MB, sent ${(sent / 1e6).toFixed(3)} MB`);
}
console.log(`  ${'all'.padEnd(34)} ${(raw / 1e6).toFixed(3)} MB, sent ${(compressed / 1e6).toFixed(3)} MB`);

const site = await serve();
const desk = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true };

// From the start of the page's navigation to the end of the first frame and to the level shown, a fresh
// profile each time: the first visit, then a second one in the same profile (from the worker's cache).
const visits = { first: [], cached: [] };
for (let i = 0; i < 3; ++i) {
  const browser = await launch();
  for (const visit of ['first', 'cached']) {
    const page = await open(browser, site.url, desk);
    await frames(page, 1);
    await page.waitForFunction(() => window.Module?.quarrowShown !== undefined, { timeout: 120000 });
    if (visit === 'first')
      await page.waitForFunction(() => navigator.serviceWorker?.controller, { timeout: 120000 }).catch(() => {});
    visits[visit].push(await page.evaluate(() => [Module.quarrowFirstFrame, Module.quarrowShown]));
    await page.close();
  }
  await browser.close();
}
for (const [visit, times] of Object.entries(visits)) {
  const show = (k) => times.map((t) => (t[k] / 1000).toFixed(2)).join(' s, ') + ' s';
  console.log(`${visit} visit: first frame ${show(0)}; the level shown ${show(1)}`);
}

async function rate(label, viewport, args) {
  const browser = await launch();
  const page = await open(browser, site.url, viewport, { args: args ? args.split(' ') : null });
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
