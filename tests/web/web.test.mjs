// The web build in headless Chromium: what a player on a phone sees and does, and what the browser keeps.
// Each group starts a browser of its own with an empty profile; frames, not clocks, say when to look.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { frames, launch, open, phone, root, serve, shown, state, storedFiles } from './browser.mjs';
import { countIn, decodePng } from './png.mjs';

const coinYellow = (r, g, b) => r > 220 && g > 160 && g < 230 && b < 110;
const panelDark = (r, g, b) => r < 90 && g < 90 && b < 100;
const white = (r, g, b) => r > 235 && g > 235 && b > 235;
const shirtBlue = (r, g, b) => b > 140 && b > r + 60;

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);

let site;
before(async () => { site = await serve(); });
after(() => site.server.close());

describe('a new game on a phone', () => {
  let browser, page;
  before(async () => {
    browser = await launch();
    page = await open(browser, site.url);
  });
  after(() => browser.close());

  test('shows the coin counter, the hint and the player', async () => {
    // The boot scene, the game scene's one-second load, then the level.
    await frames(page, 150);
    const pic = decodePng(await page.screenshot({ type: 'png' }));
    assert.equal(pic.width, phone.width * phone.deviceScaleFactor);
    // The overlay is laid out for 540 x 960 and scaled to fit the narrower side.
    const s = Math.min(pic.width / 540, pic.height / 960);
    const px = (v) => Math.round(v * s);
    assert.ok(countIn(pic, px(24), px(26), px(68), px(70), coinYellow) > px(25) * px(25), 'the coin');
    assert.ok(countIn(pic, px(78), px(18), px(200), px(78), white) > 40, 'the amount');
    const cx = pic.width / 2;
    const bottom = pic.height;
    assert.ok(countIn(pic, cx - px(220), bottom - px(215), cx + px(220), bottom - px(145), panelDark) > px(300) * px(50),
      'the hint panel');
    assert.ok(countIn(pic, cx - px(220), bottom - px(215), cx + px(220), bottom - px(145), white) > 300,
      "the hint's words");
    assert.ok(countIn(pic, cx - px(50), pic.height / 2 - px(90), cx + px(50), pic.height / 2 + px(90), shirtBlue) > 40,
      'the player in the middle');
    // Nothing of the overlay is cut at the right edge: the hint panel ends inside the screen.
    assert.equal(countIn(pic, pic.width - px(8), bottom - px(215), pic.width, bottom - px(145), panelDark), 0,
      'the hint panel inside the screen');
  });

  test('a touch drag moves the player', async () => {
    const start = (await state(page)).player.position;
    const x = phone.width / 2, y = phone.height * 0.7;
    await page.touchscreen.touchStart(x, y);
    for (let i = 1; i <= 10; ++i) {
      await page.touchscreen.touchMove(x + 6 * i, y - 8 * i);
      await frames(page, 2);
    }
    await frames(page, 40);
    await page.touchscreen.touchEnd();
    const moved = (await state(page)).player.position;
    assert.ok(distance(start, moved) > 1, `the player went from ${start} to ${moved}`);
  });
});

describe('the saved game in the browser', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(() => browser.close());

  test('a tab closed right after a purchase keeps it', async (t) => {
    const page = await open(browser, site.url, phone, { args: ['--autoplay', '--mute'] });
    t.after(() => page.isClosed() || page.close());
    // Autoplay walks to the first pad and pays for it; the tab goes in the frame that sees it bought.
    await page.waitForFunction(() => {
      const s = JSON.parse(Module.UTF8ToString(Module._quarrow_state_json()));
      return s.tasks.some((t) => t.active);
    }, { timeout: 120000, polling: 'raf' });
    const bought = await state(page);
    // Closed as a player closes a tab: the page gets its hide and leave events, and nothing more.
    const closed = new Promise((resolve) => page.once('close', resolve));
    await page.close({ runBeforeUnload: true });
    await closed;

    const again = await open(browser, site.url);
    try {
      await shown(again);
      const back = await state(again);
      assert.equal(back.money, bought.money);
      assert.equal(back.tier, bought.tier);
      const pads = (s) => s.tasks.map((t) => ({ id: t.id, active: t.active, level: t.level, shown: t.shown }));
      assert.deepEqual(pads(back), pads(bought));
    } finally {
      await again.close();
    }
  });

  test('a reload restores position and money', async (t) => {
    const page = await open(browser, site.url);
    t.after(() => page.close());
    await frames(page, 30);
    const x = phone.width / 2, y = phone.height * 0.7;
    await page.touchscreen.touchStart(x, y);
    await page.touchscreen.touchMove(x - 40, y + 30);
    await frames(page, 40);
    await page.touchscreen.touchEnd();
    await frames(page, 30);
    const before = await state(page);
    assert.ok(before.money < 100, 'the purchase of the test before is in the store');
    await page.reload();
    await shown(page);
    const after = await state(page);
    assert.equal(after.money, before.money);
    // The game saves the position each time the player has gone a quarter of a metre from the last one.
    assert.ok(distance(after.player.position, before.player.position) <= 0.251,
      `the player was at ${before.player.position}, is at ${after.player.position}`);

    // The store as IndexedDB holds it is a sound SQLite file with the game in it.
    const files = await storedFiles(page);
    assert.ok(files['/store/settings.db'], `the store is in IndexedDB (${Object.keys(files)})`);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-web-store-'));
    try {
      const file = path.join(dir, 'settings.db');
      fs.writeFileSync(file, files['/store/settings.db']);
      const sql = (q) => execFileSync('sqlite3', [file, q], { encoding: 'utf8' }).trim();
      assert.equal(sql('PRAGMA integrity_check'), 'ok');
      assert.ok(Number(sql('SELECT count(*) FROM settings')) > 0, 'settings rows');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test('a second tab on the same store is refused with a message', async (t) => {
    const first = await open(browser, site.url);
    t.after(() => first.close());
    await frames(first, 10);
    const second = await open(browser, site.url);
    t.after(() => second.close());
    await second.waitForFunction(() => document.getElementById('message').textContent.length > 0,
      { timeout: 60000 });
    const message = await second.evaluate(() => document.getElementById('message').textContent);
    assert.match(message, /already open in another tab/);
    assert.equal(await second.evaluate(() => window.Module.quarrowFrames ?? 0), 0, 'the second tab runs no frame');
  });
});

describe('on a computer', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(() => browser.close());

  test('a mouse drag moves the player', async (t) => {
    const desk = { width: 540, height: 960, deviceScaleFactor: 1 };
    const page = await open(browser, site.url, desk);
    t.after(() => page.close());
    await frames(page, 150);
    const start = (await state(page)).player.position;
    const x = desk.width / 2, y = desk.height * 0.7;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) {
      await page.mouse.move(x - 6 * i, y - 8 * i);
      await frames(page, 2);
    }
    await frames(page, 40);
    await page.mouse.up();
    const moved = (await state(page)).player.position;
    assert.ok(distance(start, moved) > 1, `the player went from ${start} to ${moved}`);
  });

  test('the web build gives the same --dump as the native build after a fixed-step autoplay run', async (t) => {
    const native = process.env.QUARROW_NATIVE || path.join(root, 'build/quarrow');
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-web-dump-'));
    try {
      const run = ['--autoplay', '--frames', '600', '--mute', '--dump'];
      execFileSync(native, ['--headless', ...run, path.join(dir, 'dump.json'), '--store', path.join(dir, 's.db'),
        '--log', path.join(dir, 'log.txt'), '--analytics', path.join(dir, 'a.jsonl')], { stdio: 'ignore' });
      const expected = fs.readFileSync(path.join(dir, 'dump.json'), 'utf8');

      // The headless run's screen: autoplay's pointer moves in screen pixels.
      const args = [...run, '/tmp/dump.json', '--store', '/tmp/dump.db'];
      const page = await open(browser, site.url, { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true },
        { args });
      t.after(() => page.close());
      await page.waitForFunction(() => window.Module?.quarrowExitStatus !== undefined, { timeout: 300000 });
      assert.equal(await page.evaluate(() => Module.quarrowExitStatus), 0);
      const got = await page.evaluate(() => Module.FS.readFile('/tmp/dump.json', { encoding: 'utf8' }));
      assert.equal(got, expected);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
