// The browser killed hard while the game plays itself: how sound the saved game is afterwards, and what
// of it was lost. Figures to read, not a test (the moments are drawn from a seed, but the browser's and
// the machine's timing decide what each kill meets).
//
//   node kills.mjs [RANDOM [AFTER_PURCHASE [SEED]]]     (default 50 20 1)
//
// A purchase is a pad bought or an upgrade. QUARROW_KILL_PURCHASE=renderer crashes only the page's
// renderer after a purchase (the browser lives on and is closed normally), instead of killing the whole
// browser; QUARROW_KILL_DELAY=MS waits that long after the purchase shows before the kill.
//
// Each round starts the browser on the same profile, reads the store from IndexedDB (a page of the
// origin that runs no game), checks it as SQLite, starts the game (autoplay, muted) and notes what it
// came back with, lets it play, then kills every process of the browser with SIGKILL: either at a moment
// drawn from the seed, or in the frame after the game shows a purchase. QUARROW_WEB_DIST names another
// build to measure.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { bystander, launch, open, serve, shown as levelShown, storedFiles } from './browser.mjs';

const randomKills = Number(process.argv[2] ?? 50);
const purchaseKills = Number(process.argv[3] ?? 20);
let seed = Number(process.argv[4] ?? 1) >>> 0 || 1;
const random = () => {
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed / 4294967296;
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const site = await serve();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-kills-'));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-kills-db-'));
const autoplay = ['--autoplay', '--mute'];
// The address for builds that still take their command line from it, the page's own for those that do not.
const gameUrl = site.url + '?args=' + encodeURIComponent(autoplay.join(' '));

// What a player would miss: money, tier, tutorial stage and the pads bought.
function progress(s) {
  return {
    // What a pad took towards a purchase not yet complete comes back with the money at a restart.
    money: s.money + (s.moneyInPayments ?? 0),
    tier: s.tier,
    stage: s.tutorial?.stage ?? s.tutorialStage ?? null,
    pads: s.tasks.filter((t) => t.active).map((t) => t.id).sort().join(','),
    levels: s.tasks.map((t) => t.level).join(','),
  };
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The stored files as SQLite: 'sound', or what is wrong.
function soundness(files) {
  const db = files['/store/settings.db'];
  if (!db) return Object.keys(files).length ? 'no settings.db among ' + Object.keys(files) : 'empty';
  for (const f of fs.readdirSync(scratch)) fs.rmSync(path.join(scratch, f));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(scratch, path.basename(name)), bytes);
  try {
    const out = execFileSync('sqlite3', [path.join(scratch, 'settings.db'), 'PRAGMA integrity_check; SELECT count(*) FROM settings;'],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).trim().split('\n');
    return out[0] === 'ok' && Number(out[1]) > 0 ? 'sound' : 'unsound: ' + out.join(' ');
  } catch (e) {
    return 'unsound: ' + String(e.stderr || e.message).trim();
  }
}

// The game's progress sampled in the page after every frame, kept in the page until read.
// quarrowSample() takes one more at once (the moment of the kill).
function sampler() {
  window.quarrowSamples = [];
  let last = '';
  window.quarrowSample = () => {
    try {
      if (window.Module?._quarrow_state_json && (window.Module.quarrowFrames ?? 0) > 0) {
        const s = JSON.parse(Module.UTF8ToString(Module._quarrow_state_json()));
        const p = JSON.stringify([s.money + (s.moneyInPayments ?? 0), s.tier, s.tutorial?.stage ?? s.tutorialStage ?? null,
          s.tasks.filter((t) => t.active).map((t) => t.id).sort().join(','), s.tasks.map((t) => t.level).join(',')]);
        if (p !== last) {
          last = p;
          window.quarrowSamples.push({ t: Date.now(), p });
        }
      }
    } catch (e) { /* the game not there yet */ }
  };
  const look = () => {
    window.quarrowSample();
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}
const fromSample = (x) => {
  const [money, tier, stage, pads, levels] = JSON.parse(x.p);
  return { money, tier, stage, pads, levels };
};

function killHard(browser) {
  const pid = browser.process().pid;
  try { process.kill(-pid, 'SIGKILL'); } catch (e) { process.kill(pid, 'SIGKILL'); }
}

const rounds = [];
let shown = [];     // samples of the round before, with the kill's time
let killedAt = 0;
let kind = null;
let bought = null;  // the purchase the last round was killed right after
let copies = null;  // the store's figures in the page at the kill

async function round(next) {
  const browser = await launch({ profile });
  let page = null;
  try {
    const reader = await bystander(browser, site.url);
    const files = await storedFiles(reader);
    await reader.close();
    const sound = kind ? soundness(files) : 'sound';
    page = await open(browser, gameUrl, undefined, { args: autoplay, before: sampler });
    // What the game came back with shows once its level has loaded and restored the saved game: the
    // frames before hold the level's objects as they were made, not yet as saved.
    await levelShown(page);
    const back = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._quarrow_state_json())));
    const restored = progress(back);
    if (kind) {
      const r = { kind, sound, set_aside: Object.keys(files).some((p) => /corrupt/.test(p)) };
      // The newest shown state the game came back with, and how long before the kill its successor showed.
      let j = -1;
      for (let i = shown.length - 1; i >= 0; --i) if (same(fromSample(shown[i]), restored)) { j = i; break; }
      if (j < 0) r.lost = 'no shown state matches';
      else r.lost = j + 1 < shown.length ? (killedAt - shown[j + 1].t) / 1000 : 0;
      if (kind === 'purchase' && bought) {
        r.kept = bought.pad !== undefined ? restored.pads.split(',').includes(bought.pad)
          : Number(restored.levels.split(',')[bought.task]) >= bought.level;
      }
      if (copies) {
        r.begun = (killedAt - copies.begun) / 1000;
        r.committed = (killedAt - copies.committed) / 1000;
      }
      rounds.push(r);
      console.log(`${String(rounds.length).padStart(3)} ${kind.padEnd(8)} ${sound.padEnd(6)} lost ${typeof r.lost === 'number' ? r.lost.toFixed(2) + ' s' : r.lost}` +
        (kind === 'purchase' ? (r.kept ? ', purchase kept' : ', PURCHASE LOST') : '') +
        (copies ? `; newest copy begun ${r.begun.toFixed(2)} s, committed ${r.committed.toFixed(2)} s before the kill` : ''));
    }
    if (!next) {
      await browser.close();
      return;
    }
    kind = next;
    const before = { pads: restored.pads ? restored.pads.split(',') : [], levels: restored.levels.split(',').map(Number) };
    if (next === 'random') {
      await sleep(500 + random() * 7500);
    } else {
      // Autoplay walks to the next pad or upgrade and pays for it: killed in the frame after it shows
      // bought. Past the first tiers one comes only every few minutes: waited for in turns shorter than
      // a DevTools call may last.
      const found = (before) => {
        const s = JSON.parse(Module.UTF8ToString(Module._quarrow_state_json()));
        const pad = s.tasks.find((t) => t.active && !before.pads.includes(String(t.id)));
        if (pad) return { pad: String(pad.id) };
        const task = s.tasks.findIndex((t, i) => t.level > before.levels[i]);
        return task >= 0 ? { task, level: s.tasks[task].level } : false;
      };
      bought = null;
      for (let turn = 0; turn < 6 && !bought; ++turn) {
        try {
          bought = await (await page.waitForFunction(found, { timeout: 150000, polling: 'raf' }, before)).jsonValue();
        } catch (e) {
          if (e.name !== 'TimeoutError' || turn === 5) throw e;
        }
      }
    }
    if (next === 'purchase' && process.env.QUARROW_KILL_DELAY) await sleep(Number(process.env.QUARROW_KILL_DELAY));
    // What the page shows up to this moment, read in the page's own turn: a sample taken in the frame
    // before could miss the purchase just made.
    const seen = await page.evaluate(() => {
      window.quarrowSample();
      return { samples: window.quarrowSamples, now: Date.now(), store: Module.quarrowStore.stats };
    }).catch(() => null);
    killedAt = seen ? seen.now : Date.now();
    if (seen) shown = seen.samples;
    copies = seen ? seen.store : null;
    if (next === 'purchase' && process.env.QUARROW_KILL_PURCHASE === 'renderer') {
      const cdp = await page.createCDPSession();
      await cdp.send('Page.crash').catch(() => {});
      await sleep(200);
      await browser.close();
    } else {
      killHard(browser);
    }
  } catch (e) {
    // What failed in the page (a waiting function that threw says why only in its cause) and what the
    // page said last.
    console.log('round failed: ' + e.message.split('\n')[0] + (e.cause ? ' (' + String(e.cause.message ?? e.cause).split('\n')[0] + ')' : ''));
    for (const m of (page?.messages ?? []).slice(-5)) console.log('  page: ' + m.split('\n')[0]);
    try { killHard(browser); } catch (ignored) { /* gone */ }
    kind = null;
  }
  await sleep(300);
}

// The kills after a purchase first, while the pads of the first tiers come quickly one after another.
const plan = [];
for (let i = 0; i < purchaseKills; ++i) plan.push('purchase');
for (let i = 0; i < randomKills; ++i) plan.push('random');
for (const next of plan) await round(next);
await round(null);

const of = (k) => rounds.filter((r) => r.kind === k);
const summary = (list) => {
  const sound = list.filter((r) => r.sound === 'sound').length;
  const losses = list.map((r) => r.lost).filter((x) => typeof x === 'number').sort((a, b) => a - b);
  const unmatched = list.length - losses.length;
  const over = losses.filter((x) => x > 1).length;
  return `sound ${sound} of ${list.length}; lost changes shown more than 1 s before the kill: ${over}` +
    (losses.length ? `; loss median ${losses[Math.floor(losses.length / 2)].toFixed(2)} s, worst ${losses.at(-1).toFixed(2)} s` : '') +
    (unmatched ? `; ${unmatched} came back to no shown state` : '');
};
console.log(`random kills: ${summary(of('random'))}`);
const p = of('purchase');
console.log(`kills after a purchase: ${summary(p)}; purchase kept ${p.filter((r) => r.kept).length} of ${p.length}`);
console.log(`load average: ${os.loadavg().map((x) => x.toFixed(1)).join(' ')} on ${os.cpus().length} cores`);
site.server.close();
fs.rmSync(profile, { recursive: true, force: true });
fs.rmSync(scratch, { recursive: true, force: true });
