// How the web build is delivered: installable from the browser, kept for play without a network, replaced
// by a new build without losing the saved game, and small on the wire. Served by scripts/web_serve.py as
// scripts/web.sh serve serves it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { dist, frames, launch, open, ready, root, serve, shown, state } from './browser.mjs';

const game = process.env.QUARROW_WEB_GAME || path.join(path.dirname(dist), 'game');

// Until the level shows and the worker that keeps the build for offline play has taken the page over.
async function shownAndKept(page) {
  await frames(page, 1);
  await page.waitForFunction(() => window.Module?.quarrowShown !== undefined, { timeout: 120000 });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 120000 });
  return page.evaluate(() => navigator.serviceWorker.ready.then(() => Module.quarrowBuild.build));
}

// Autoplay walks to the first pad and pays for it. The game is then stopped as a page that is left, in
// the same turn, so that what it saved is what was read.
async function buyFirstPad(page) {
  await ready(page);
  await page.waitForFunction(() => {
    const s = JSON.parse(Module.UTF8ToString(Module._quarrow_state_json()));
    return s.tasks.some((t) => t.active);
  }, { timeout: 120000, polling: 'raf' });
  return page.evaluate(() => {
    const s = JSON.parse(Module.UTF8ToString(Module._quarrow_state_json()));
    Module._quarrow_page_left();
    Module.quarrowStore.sync();
    return s;
  });
}

const saved = (s) => ({
  money: s.money,
  tier: s.tier,
  pads: s.tasks.map((t) => ({ id: t.id, active: t.active, level: t.level })),
});

describe('from the web', () => {
  let site, browser, page;
  const responses = [];
  before(async () => {
    site = await serve();
    browser = await launch();
    page = await browser.newPage();
    page.on('response', (r) => responses.push(r));
    page.messages = [];
    page.on('console', (m) => page.messages.push(m.text()));
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(site.url);
    await shownAndKept(page);
  });
  after(async () => {
    await browser.close();
    await site.server.close();
  });

  test('the page is installable and the icons of its manifest load', async () => {
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { url, data } = await cdp.send('Page.getAppManifest');
    const manifest = JSON.parse(data);
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    const icons = await page.evaluate(async (list, base) => Promise.all(list.map(async (icon) => {
      const r = await fetch(new URL(icon.src, base));
      const image = await createImageBitmap(await r.blob());
      return { sizes: icon.sizes, purpose: icon.purpose, type: r.headers.get('content-type'),
        loaded: `${image.width}x${image.height}` };
    })), manifest.icons, url);
    for (const icon of icons) {
      assert.equal(icon.loaded, icon.sizes, `the ${icon.purpose} icon of ${icon.sizes}`);
      assert.equal(icon.type, 'image/png');
    }
    for (const sizes of ['192x192', '512x512'])
      for (const purpose of ['any', 'maskable'])
        assert.ok(icons.some((i) => i.sizes === sizes && i.purpose === purpose), `a ${purpose} icon of ${sizes}`);
  });

  test('the .wasm arrives brotli-encoded as application/wasm, kept for good; the page is asked again', () => {
    const wasm = responses.find((r) => /\/quarrow\.[0-9a-f]{12}\.wasm$/.test(r.url()));
    assert.ok(wasm, 'the page fetched the content-named .wasm');
    assert.equal(wasm.headers()['content-encoding'], 'br');
    assert.equal(wasm.headers()['content-type'], 'application/wasm');
    assert.match(wasm.headers()['cache-control'], /max-age=31536000/);
    const index = responses.find((r) => r.url() === site.url);
    assert.equal(index.headers()['cache-control'], 'no-cache');
  });
});

describe('the server', () => {
  let site;
  before(async () => { site = await serve(); });
  after(() => site.server.close());

  test('sends the best copy the browser takes, with the type of the file it stands for', async () => {
    const wasm = fs.readdirSync(dist).find((n) => /^quarrow\.[0-9a-f]{12}\.wasm$/.test(n));
    const raw = fs.statSync(path.join(dist, wasm)).size;
    const cases = [
      { accept: 'gzip, deflate, br', encoding: 'br', file: wasm + '.br' },
      { accept: 'gzip', encoding: 'gzip', file: wasm + '.gz' },
      { accept: 'br;q=0, gzip;q=0.5', encoding: 'gzip', file: wasm + '.gz' },
      { accept: 'identity', encoding: null, file: wasm },
      { accept: '', encoding: null, file: wasm },
    ];
    for (const c of cases) {
      const r = await fetch(site.url + wasm, { headers: { 'accept-encoding': c.accept } });
      const body = Buffer.from(await r.arrayBuffer());
      assert.equal(r.headers.get('content-type'), 'application/wasm', c.accept);
      assert.equal(r.headers.get('content-encoding'), c.encoding, c.accept);
      assert.equal(r.headers.get('vary'), 'Accept-Encoding', c.accept);
      // fetch undoes the coding: what arrives is the file itself, and what was sent is the copy.
      assert.equal(body.length, raw, c.accept);
      assert.equal(Number(r.headers.get('content-length')), fs.statSync(path.join(dist, c.file)).size, c.accept);
    }
    assert.equal((await fetch(site.url + wasm + '.br')).status, 404, 'a copy is not a file of its own');
    assert.equal((await fetch(site.url + '../README.md')).status, 404, 'nothing outside dist/');
  });
});

describe('without a network', () => {
  let site, browser;
  before(async () => {
    site = await serve();
    browser = await launch();
  });
  after(async () => {
    await browser.close();
    await site.server.close();
  });

  test('after one visit, a reload plays offline and a purchase is saved', async () => {
    const page = await open(browser, site.url);
    await shownAndKept(page);
    // No server behind the address either: nothing can come from the network.
    await site.server.close();
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

    // The address takes no --autoplay: the page's own script gives it, for this start only.
    const autoplay = await page.evaluateOnNewDocument(() => { window.quarrowArguments = ['--autoplay', '--mute']; });
    await page.goto(site.url);
    const bought = await buyFirstPad(page);
    await page.removeScriptToEvaluateOnNewDocument(autoplay.identifier);
    await page.goto(site.url);
    await shown(page);
    assert.deepEqual(saved(await state(page)), saved(bought));
    await page.close();
  });
});

describe('a new build on the same address', () => {
  let site, browser, folder;
  before(async () => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-web-builds-'));
    fs.cpSync(dist, path.join(folder, 'site'), { recursive: true });
    site = await serve(path.join(folder, 'site'));
    browser = await launch();
  });
  after(async () => {
    await browser.close();
    await site.server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  test('the next start runs the new build with the same saved game, and the old build leaves the cache', async () => {
    const page = await open(browser, site.url, undefined, { args: ['--autoplay', '--mute'] });
    const first = await shownAndKept(page);
    const bought = await buyFirstPad(page);
    await page.close({ runBeforeUnload: true });

    // The same game with one file changed, put together as scripts/web.sh does, served in the old one's place.
    const changed = path.join(folder, 'game');
    fs.mkdirSync(changed);
    for (const name of ['quarrow.js', 'quarrow.wasm', 'quarrow.data'])
      fs.copyFileSync(path.join(game, name), path.join(changed, name));
    fs.appendFileSync(path.join(changed, 'quarrow.js'), '\n// the next build\n');
    execFileSync('python3', [path.join(root, 'scripts/web_dist.py'), changed, path.join(root, 'app/web'),
      path.join(folder, 'next'), '--brotli-quality', '4']);
    const live = path.join(folder, 'site');
    for (const name of fs.readdirSync(live)) fs.rmSync(path.join(live, name));
    fs.cpSync(path.join(folder, 'next'), live, { recursive: true });

    const again = await open(browser, site.url);
    const next = await shownAndKept(again);
    assert.notEqual(next, first);
    const script = await again.evaluate(() => Module.quarrowBuild.files['quarrow.js']);
    assert.ok(fs.existsSync(path.join(folder, 'next', script)), `the page runs the new build's ${script}`);
    assert.deepEqual(saved(await state(again)), saved(bought));
    // The new build's worker takes over and removes the old build's copy.
    await again.waitForFunction((name) => caches.keys().then((k) => k.length === 1 && k[0] === name),
      { timeout: 60000 }, 'quarrow-' + next);
    await again.close();
  });
});
