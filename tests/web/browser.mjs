// Serving build-web/dist/ on 127.0.0.1 and driving Debian's chromium through the DevTools protocol.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const dist = process.env.QUARROW_WEB_DIST || path.join(root, 'build-web/dist');

// The web build served as scripts/web.sh serve serves it, on 127.0.0.1 (port 0: a free one).
export async function serve(folder = dist, port = 0) {
  const server = spawn('python3', [path.join(root, 'scripts/web_serve.py'), folder, String(port), '127.0.0.1'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/\S+\//.exec(out);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error(`web_serve.py ended (${code}): ${out}`)));
  });
  const closed = new Promise((resolve) => server.on('exit', resolve));
  return { server: { close: () => { server.kill(); return closed; } }, url };
}

// Debian's chromium, or the one QUARROW_CHROMIUM names.
export function chromiumPath() {
  if (process.env.QUARROW_CHROMIUM) return process.env.QUARROW_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A headless browser with a profile of its own (so a fresh IndexedDB), removed when it closes.
// `extra`: more command-line switches; `preferences`: the profile's settings before it starts;
// `profile`: a profile folder to use and keep instead.
export async function launch({ extra = [], preferences = null, profile: kept = null } = {}) {
  const profile = kept || fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-chromium-'));
  if (preferences) {
    fs.mkdirSync(path.join(profile, 'Default'));
    fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify(preferences));
  }
  const args = [
    ...extra,
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
    '--autoplay-policy=no-user-gesture-required',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!kept) fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A phone-sized page with touch (without hasTouch, touch events are dropped silently).
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// `args`: the game's whole command line, given as the page's own script would (the address takes only
// harmless options); `before`: a function run in the page before any of its scripts (an injected fault).
export async function open(browser, url, viewport = phone, { args = null, before = null, beforeArg } = {}) {
  const page = await browser.newPage();
  page.messages = [];
  page.on('console', (m) => page.messages.push(m.text()));
  page.on('pageerror', (e) => page.messages.push('page error: ' + e.message));
  await page.setViewport(viewport);
  if (args) await page.evaluateOnNewDocument((a) => { window.quarrowArguments = a; }, args);
  if (before) await page.evaluateOnNewDocument(before, beforeArg);
  await page.goto(url);
  await ready(page);
  return page;
}

// The page asks for the game only after its first paint, so its load event comes before the game: this
// waits until the game's code runs (its main is called next, in the same turn) or the page says why not.
export async function ready(page) {
  await page.waitForFunction(() => window.Module?.quarrowReady || document.getElementById('message')?.textContent,
    { timeout: 120000, polling: 50 });
}

// Waits until the game has drawn `count` more frames than `after`.
export async function frames(page, count, after = null) {
  const start = after ?? (await page.evaluate(() => window.Module?.quarrowFrames ?? 0));
  try {
    await page.waitForFunction((n) => (window.Module?.quarrowFrames ?? 0) >= n, { timeout: 120000, polling: 50 },
      start + count);
  } catch (e) {
    // What the page said is what tells why.
    const shown = await page.evaluate(() => document.getElementById('message')?.textContent).catch(() => '');
    e.message += '\npage messages:\n' + page.messages.join('\n') + (shown ? '\non the page: ' + shown : '');
    throw e;
  }
  return start + count;
}

// Waits until the level shows (the splash lifts): before it, the game's state is that of no level yet,
// however many frames it has drawn.
export async function shown(page) {
  await frames(page, 1, 0);
  await page.waitForFunction(() => window.Module?.quarrowShown !== undefined, { timeout: 120000, polling: 50 });
}

// The game's state as --dump writes it.
export async function state(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._quarrow_state_json())));
}

// Every record of the saved game's IndexedDB database as it stands, keys and values, read from the
// page's origin: [{key, value}], contents as base64.
export async function storedRecords(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/store');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve([]); return; }
      const all = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
      const out = [];
      const cursor = all.openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); resolve(out); return; }
        const value = { ...c.value };
        if (value.contents) {
          let text = '';
          const bytes = value.contents;
          for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          value.contents = btoa(text);
        }
        for (const k of Object.keys(value)) if (value[k] instanceof Date) value[k] = value[k].getTime();
        out.push({ key: c.key, value });
        c.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    };
  }));
}

// The saved game's files: path -> bytes, those the owner mark names (or, without one, those stored by
// path).
export async function storedFiles(page) {
  const records = await storedRecords(page);
  const owner = records.find((r) => r.key === 'owner')?.value?.token;
  const files = {};
  for (const { key, value } of records) {
    if (!value.contents) continue;
    if (owner && Array.isArray(key) && key[0] === owner) files[key[1]] = Buffer.from(value.contents, 'base64');
    if (!owner && typeof key === 'string') files[key] = Buffer.from(value.contents, 'base64');
  }
  return files;
}

// Writes files into the saved game's database as a page of the origin that runs no game would find
// them: by path, in the layout of the first web builds. path -> bytes.
export async function seedStore(page, files) {
  const encoded = Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v).toString('base64')]));
  await page.evaluate((files) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/store', 21);
    request.onupgradeneeded = () => {
      const store = request.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction(['FILE_DATA'], 'readwrite');
      const store = transaction.objectStore('FILE_DATA');
      store.put({ timestamp: new Date(), mode: 16877 }, '/store');
      for (const [path, text] of Object.entries(files)) {
        const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
        store.put({ timestamp: new Date(), mode: 33188, contents: bytes }, path);
      }
      transaction.oncomplete = () => { db.close(); resolve(); };
      transaction.onabort = () => reject(transaction.error);
    };
  }), encoded);
}

// A page of the site's origin that runs no game (answered by the test itself), to read or
// write the store beside the game's pages.
export async function bystander(browser, siteUrl) {
  const page = await browser.newPage();
  // The game's service worker would answer a page it does not know with the game.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (r.url().endsWith('/no-game.html')) r.respond({ status: 200, contentType: 'text/html', body: '<!doctype html><title>no game</title>' });
    else r.continue();
  });
  await page.goto(siteUrl + 'no-game.html');
  return page;
}
