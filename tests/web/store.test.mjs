// The saved game in the browser when storage fails: each fault is put into the page before the game
// starts (or into the browser), and the game must neither lose what was saved nor stop without a word.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { bystander, frames, launch, open, phone, seedStore, serve, state, storedFiles, storedRecords } from './browser.mjs';
import { countIn, decodePng } from './png.mjs';

const warning = 'Progress is not being saved';
const coinYellow = (r, g, b) => r > 220 && g > 160 && g < 230 && b < 110;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let site;
before(async () => { site = await serve(); });
after(() => site.server.close());

// A store as the game writes it, with money no new game has.
function storeWithMoney(money) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-web-seed-'));
  try {
    const file = path.join(dir, 'settings.db');
    execFileSync('sqlite3', [file, "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value); " +
      `INSERT INTO settings VALUES('Money', 'int', ${money});`]);
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const notice = (page) => page.evaluate(() => {
  const box = document.getElementById('notice');
  return box && box.style.display !== 'none' ? box.textContent : '';
});
const message = (page) => page.evaluate(() => document.getElementById('message')?.textContent ?? '');

// Waits until the level is there (the boot scene, then the game scene's load), and a few frames more.
async function level(page) {
  await page.waitForFunction(() => {
    if (!window.Module?._quarrow_state_json || !(Module.quarrowFrames > 0)) return false;
    const s = JSON.parse(Module.UTF8ToString(Module._quarrow_state_json()));
    return s.player && s.tasks.length > 0;
  }, { timeout: 120000, polling: 100 });
  await frames(page, 10);
}

// A touch drag held for a second of frames: the player moves, and the store has something to keep.
async function walk(page, dx, dy) {
  const x = phone.width / 2, y = phone.height * 0.7;
  await page.touchscreen.touchStart(x, y);
  await page.touchscreen.touchMove(x + dx, y + dy);
  await frames(page, 60);
  await page.touchscreen.touchEnd();
}

async function withPage(t, browser, url, options) {
  const page = await open(browser, url, phone, options);
  t.after(() => page.isClosed() || page.close());
  return page;
}

async function fresh(browser) {
  const page = await bystander(browser, site.url);
  await page.evaluate(() => new Promise((resolve) => {
    const r = indexedDB.deleteDatabase('/store');
    r.onsuccess = r.onerror = r.onblocked = () => resolve();
  }));
  return page;
}

describe('a saved game that cannot be read', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(() => browser.close());

  // A fault that passes is tried again and the game goes on from the save; one that stays leaves the
  // save as it was and the game unsaved, saying so.
  const faults = [
    {
      name: 'the first transaction throws once',
      inject: () => {
        const real = IDBDatabase.prototype.transaction;
        let thrown = false;
        IDBDatabase.prototype.transaction = function (...a) {
          if (!thrown) { thrown = true; throw new DOMException('injected', 'InvalidStateError'); }
          return real.apply(this, a);
        };
      },
      lasting: false,
    },
    {
      name: 'every read of the records fails',
      inject: () => {
        const fail = () => { throw new DOMException('injected', 'InvalidStateError'); };
        IDBObjectStore.prototype.openCursor = fail;
        IDBObjectStore.prototype.getAll = fail;
        IDBIndex.prototype.openKeyCursor = fail;
        IDBIndex.prototype.openCursor = fail;
      },
      lasting: true,
    },
  ];
  for (const fault of faults) {
    test(fault.name, async (t) => {
      const side = await fresh(browser);
      t.after(() => side.close());
      await seedStore(side, { '/store/settings.db': storeWithMoney(4321) });
      const seeded = await storedRecords(side);

      const page = await withPage(t, browser, site.url, { before: fault.inject });
      await frames(page, 100);
      const s = await state(page);
      if (fault.lasting) {
        assert.deepEqual(await storedRecords(side), seeded, 'the stored records are as they were');
        assert.match(await notice(page), /could not be read/);
        assert.equal(s.saveWarning, warning);
      } else {
        assert.equal(s.money, 4321, 'the game goes on from the save');
        assert.equal(s.saveWarning, null);
        assert.equal((await storedFiles(side))['/store/settings.db'].subarray(0, 15).toString(), 'SQLite format 3');
      }
    });
  }

  test('a damaged store is set aside, kept, and told once', async (t) => {
    const side = await fresh(browser);
    t.after(() => side.close());
    await seedStore(side, { '/store/settings.db': Buffer.from('not a database, just words '.repeat(200)) });
    const page = await withPage(t, browser, site.url);
    await frames(page, 30);
    await page.waitForFunction(() => document.getElementById('notice').textContent.length > 0, { timeout: 30000 });
    assert.equal(await notice(page), 'Your saved game could not be read; a copy was kept.');
    await page.reload();
    await frames(page, 60, 0);
    assert.equal(await notice(page), '', 'told once only');
    const kept = Object.keys(await storedFiles(side)).filter((p) => /settings\.db\.corrupt-/.test(p));
    assert.equal(kept.length, 1, `the damaged copy is kept (${kept})`);
  });
});

describe('storage that fails while the game plays', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(() => browser.close());

  test('a full quota shows the warning, and it goes when the quota returns', async (t) => {
    await (await fresh(browser)).close();
    // This Chromium's quota override does not reach IndexedDB's writes, so the page's transactions end
    // as they do when the origin's quota is used up: aborted instead of committed, while storageFull.
    const page = await withPage(t, browser, site.url, {
      before: () => {
        window.storageFull = false;
        const commit = IDBTransaction.prototype.commit;
        IDBTransaction.prototype.commit = function () {
          if (window.storageFull && this.mode === 'readwrite') this.abort();
          else commit.call(this);
        };
      },
    });
    await frames(page, 60);
    await page.evaluate(() => { window.storageFull = true; });
    // A walk gives the store something to keep.
    await walk(page, 50, -60);
    await page.waitForFunction((w) => JSON.parse(Module.UTF8ToString(Module._quarrow_state_json())).saveWarning === w,
      { timeout: 60000, polling: 200 }, warning);
    await page.evaluate(() => { window.storageFull = false; });
    await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._quarrow_state_json())).saveWarning === null,
      { timeout: 60000, polling: 200 });
  });

  test('a database closed under the game: frames go on and saving comes back', async (t) => {
    await (await fresh(browser)).close();
    // Every connection the page opens, so that the test can close it as the browser would.
    const page = await withPage(t, browser, site.url, {
      before: () => {
        window.openedDatabases = [];
        const real = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function (...a) {
          const request = real.apply(this, a);
          request.addEventListener('success', () => window.openedDatabases.push(request.result));
          return request;
        };
      },
    });
    await frames(page, 60);
    await page.evaluate(() => window.openedDatabases.forEach((d) => d.close()));
    await walk(page, -50, 60);
    await frames(page, 90);
    const moved = (await state(page)).player.position;
    await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._quarrow_state_json())).saveWarning === null,
      { timeout: 30000, polling: 200 });
    // What the walk changed is in the database again.
    await page.reload();
    await level(page);
    const back = (await state(page)).player.position;
    assert.ok(Math.hypot(back[0] - moved[0], back[1] - moved[1]) <= 0.251, `left at ${moved}, back at ${back}`);
  });

  test('every write to the store is on the disk once it completes', async (t) => {
    await (await fresh(browser)).close();
    // A write left to the browser's leisure is lost when the browser is killed after it completed.
    const page = await withPage(t, browser, site.url, {
      before: () => {
        window.storeWrites = [];
        const real = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function (names, mode, options) {
          if (this.name === '/store' && mode === 'readwrite') window.storeWrites.push(options?.durability ?? 'default');
          return real.apply(this, arguments);
        };
      },
    });
    await walk(page, 50, -60);
    const writes = await page.evaluate(() => window.storeWrites);
    assert.ok(writes.length >= 2, `the start and the walk wrote (${writes})`);
    assert.deepEqual(writes.filter((d) => d !== 'strict'), []);
  });

  test('the database emptied under the game: its files and owner mark are written again', async (t) => {
    const side = await fresh(browser);
    t.after(() => side.close());
    const page = await withPage(t, browser, site.url);
    await frames(page, 60);
    await side.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('/store');
      request.onsuccess = () => {
        const transaction = request.result.transaction(['FILE_DATA'], 'readwrite');
        transaction.objectStore('FILE_DATA').clear();
        transaction.oncomplete = () => { request.result.close(); resolve(); };
        transaction.onabort = () => reject(transaction.error);
      };
      request.onerror = () => reject(request.error);
    }));
    await walk(page, -50, 60);
    const token = await page.evaluate(() => Module.quarrowStore.token);
    let records = [];
    for (let i = 0; i < 50 && !records.some((r) => r.key === 'owner'); ++i) {
      await frames(page, 6);
      records = await storedRecords(side);
    }
    assert.equal(records.find((r) => r.key === 'owner')?.value.token, token, 'the mark names the game\'s page');
    assert.equal((await storedFiles(side))['/store/settings.db']?.subarray(0, 15).toString(), 'SQLite format 3');
    assert.equal((await state(page)).saveWarning, null);
  });
});

describe('storage the browser does not give', () => {
  const cases = [
    {
      name: 'site data blocked in the browser',
      launch: { preferences: { profile: { default_content_setting_values: { cookies: 2 } } } },
      text: /does not let this site keep data/,
    },
    {
      name: 'no IndexedDB',
      before: () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); },
      text: /no IndexedDB/,
    },
    {
      name: 'an IndexedDB that cannot be opened',
      before: () => {
        IDBFactory.prototype.open = function () {
          const request = new EventTarget();
          request.error = new DOMException('injected', 'UnknownError');
          setTimeout(() => {
            const e = new Event('error', { cancelable: true });
            if (request.onerror) request.onerror(e);
          }, 0);
          return request;
        };
      },
      text: /cannot be opened/,
    },
  ];
  for (const c of cases) {
    test(`${c.name}: a message, and the game plays unsaved`, async (t) => {
      const browser = await launch(c.launch);
      t.after(() => browser.close());
      const page = await withPage(t, browser, site.url, { before: c.before });
      await frames(page, 60);
      assert.match(await notice(page), c.text);
      assert.equal((await state(page)).saveWarning, warning);
    });
  }
});

describe('one game per store', () => {
  test('two tabs opened 50 ms apart on an address without Web Locks never both run', async (t) => {
    // A name for 127.0.0.1: plain http to it is not a secure context, as a phone on the local network.
    const browser = await launch({ extra: ['--host-resolver-rules=MAP quarrow.test 127.0.0.1'] });
    t.after(() => browser.close());
    const url = site.url.replace('127.0.0.1', 'quarrow.test');
    for (let pair = 0; pair < 3; ++pair) {
      const first = open(browser, url);
      await sleep(50);
      const second = open(browser, url);
      const pages = await Promise.all([first, second]);
      assert.equal(await pages[0].evaluate(() => !!navigator.locks), false, 'no Web Locks there');
      // A tab behind another draws no frames, but its game starts all the same (main runs).
      const outcome = async (p) => {
        await p.waitForFunction(() => window.Module?.calledRun ||
          document.getElementById('message').textContent.length > 0, { timeout: 120000, polling: 100 });
        await sleep(1500); // time for a late refusal, or a late start
        return p.evaluate(() => ({ ran: !!window.Module.calledRun, message: document.getElementById('message').textContent }));
      };
      const [a, b] = await Promise.all(pages.map(outcome));
      assert.equal([a, b].filter((o) => o.ran).length, 1, `pair ${pair}: ${JSON.stringify([a, b])}`);
      assert.match(a.ran ? b.message : a.message, /already open in another tab/);
      for (const p of pages) await p.close();
    }
  });

  test('a frozen tab whose lease ran out stops when it wakes, and what it wrote is never read', async (t) => {
    const browser = await launch({ extra: ['--host-resolver-rules=MAP quarrow.test 127.0.0.1'] });
    t.after(() => browser.close());
    const url = site.url.replace('127.0.0.1', 'quarrow.test');
    const first = await withPage(t, browser, url);
    await frames(first, 30);
    // Frozen as a phone freezes a tab it put away: no timers, no frames, so no lease renewed.
    const lifecycle = await first.createCDPSession();
    await lifecycle.send('Page.setWebLifecycleState', { state: 'frozen' });
    const second = await withPage(t, browser, url, { args: ['--autoplay', '--mute'] });
    await frames(second, 30);
    await lifecycle.send('Page.setWebLifecycleState', { state: 'active' });
    await first.bringToFront();
    const x = phone.width / 2, y = phone.height * 0.7;
    await first.touchscreen.touchStart(x, y);
    await first.touchscreen.touchMove(x + 50, y - 60);
    await first.waitForFunction(() => document.getElementById('message').textContent.length > 0, { timeout: 30000 });
    assert.match(await message(first), /opened in another tab/);
    await first.touchscreen.touchEnd().catch(() => {});
    const stopped = await first.evaluate(() => Module.quarrowFrames);
    await sleep(1000);
    assert.equal(await first.evaluate(() => Module.quarrowFrames), stopped, 'the first tab runs no more frames');
    const mark = (await storedRecords(second)).find((r) => r.key === 'owner').value.token;
    assert.equal(mark, await second.evaluate(() => Module.quarrowStore.token));
  });

  test('/ and /index.html are one store: the second is refused', async (t) => {
    const browser = await launch();
    t.after(() => browser.close());
    const first = await withPage(t, browser, site.url);
    await frames(first, 10);
    const second = await withPage(t, browser, site.url + 'index.html');
    await second.waitForFunction(() => document.getElementById('message').textContent.length > 0, { timeout: 60000 });
    assert.match(await message(second), /already open in another tab/);
    assert.equal(await second.evaluate(() => window.Module.quarrowFrames ?? 0), 0);
  });
});

describe('the address and the screen', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(() => browser.close());

  test('the address cannot name files: ?args=--dump on the store changes nothing', async (t) => {
    const side = await fresh(browser);
    t.after(() => side.close());
    const page = await withPage(t, browser, site.url + '?args=' + encodeURIComponent('--frames 30 --dump /store/settings.db'));
    await frames(page, 120);
    assert.equal(await page.evaluate(() => Module.quarrowExitStatus), undefined, 'the game plays on');
    await page.evaluate(() => Module.quarrowStore.sync());
    await frames(page, 5);
    const stored = (await storedFiles(side))['/store/settings.db'];
    assert.equal(stored.subarray(0, 15).toString(), 'SQLite format 3', 'the store is still SQLite');
  });

  test('a start that fails says why on the page', async (t) => {
    const page = await withPage(t, browser, site.url, { args: ['--data', '/no-such-folder'] });
    await page.waitForFunction(() => document.getElementById('message').textContent.length > 0, { timeout: 60000 });
    assert.match(await message(page), /^Quarrow could not start: .*no-such-folder/);
  });

  test('after the WebGL context is lost and given back, the game draws again', async (t) => {
    await (await fresh(browser)).close();
    const page = await withPage(t, browser, site.url);
    await frames(page, 150);
    const coin = async () => {
      const pic = decodePng(await page.screenshot({ type: 'png' }));
      const s = Math.min(pic.width / 540, pic.height / 960);
      return countIn(pic, Math.round(24 * s), Math.round(26 * s), Math.round(68 * s), Math.round(70 * s), coinYellow);
    };
    assert.ok(await coin() > 100, 'the coin before');
    await page.evaluate(() => {
      window.loseContext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await frames(page, 20);
    await page.evaluate(() => window.loseContext.restoreContext());
    await frames(page, 30);
    assert.ok(await coin() > 100, 'the coin after');
  });

  test('the copy of a purchase begins before the next frame', async (t) => {
    await (await fresh(browser)).close();
    // Each frame's count and bought pads, as every animation frame and every write to the store see them.
    const page = await withPage(t, browser, site.url, {
      args: ['--autoplay', '--mute'],
      before: () => {
        const look = () => {
          try {
            const s = JSON.parse(Module.UTF8ToString(Module._quarrow_state_json()));
            return { frame: Module.quarrowFrames ?? 0, pads: s.tasks.filter((t) => t.active).length };
          } catch (e) {
            return null; // the game not there yet
          }
        };
        window.framesSeen = [];
        window.writesSeen = [];
        const real = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function (names, mode) {
          if (this.name === '/store' && mode === 'readwrite') window.writesSeen.push(look());
          return real.apply(this, arguments);
        };
        const sample = () => {
          window.framesSeen.push(look());
          requestAnimationFrame(sample);
        };
        requestAnimationFrame(sample);
      },
    });
    // The tutorial's first two (a copy on the half-second beat now and then falls in the same frame).
    const purchases = 2;
    await page.waitForFunction((n) => window.framesSeen.some((f) => f && f.pads >= n), { timeout: 120000, polling: 100 }, purchases);
    await frames(page, 5);
    const { framesSeen, writesSeen } = await page.evaluate(() => ({ framesSeen: window.framesSeen, writesSeen: window.writesSeen }));
    const when = (list, n) => list.find((f) => f && f.pads >= n)?.frame;
    const bought = [], copied = [];
    for (let n = 1; n <= purchases; ++n) {
      bought.push(when(framesSeen, n));
      copied.push(when(writesSeen, n));
    }
    assert.deepEqual(copied, bought, 'the frames of the purchases, and of their first copies');
  });

  test('a renderer crash right after a purchase keeps the purchase', async (t) => {
    await (await fresh(browser)).close();
    const page = await open(browser, site.url, phone, { args: ['--autoplay', '--mute'] });
    await page.waitForFunction(() => {
      const s = JSON.parse(Module.UTF8ToString(Module._quarrow_state_json()));
      return s.tasks.some((t) => t.active);
    }, { timeout: 120000, polling: 'raf' });
    const bought = (await state(page)).tasks.filter((t) => t.active).map((t) => t.id);
    const cdp = await page.createCDPSession();
    await cdp.send('Page.crash').catch(() => {});
    await page.close().catch(() => {});
    const again = await withPage(t, browser, site.url);
    await level(again);
    const back = (await state(again)).tasks.filter((t) => t.active).map((t) => t.id);
    assert.deepEqual(back, bought);
  });
});
