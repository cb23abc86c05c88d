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
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-chromium-'));
  const args = [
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
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A phone-sized page with touch (without hasTouch, touch events are dropped silently).
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export async function open(browser, url, viewport = phone) {
  const page = await browser.newPage();
  page.messages = [];
  page.on('console', (m) => page.messages.push(m.text()));
  page.on('pageerror', (e) => page.messages.push('page error: ' + e.message));
  await page.setViewport(viewport);
  await page.goto(url);
  return page;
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

// The game's state as --dump writes it.
export async function state(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._quarrow_state_json())));
}

// The files of the page's IndexedDB-backed folder, read from IndexedDB itself: path -> bytes.
export async function storedFiles(page) {
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/store');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const all = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
      const out = {};
      const cursor = all.openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); resolve(out); return; }
        if (c.value.contents) {
          let text = '';
          const bytes = c.value.contents;
          for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          out[c.key] = btoa(text);
        }
        c.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    };
  }));
  return Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v, 'base64')]));
}
