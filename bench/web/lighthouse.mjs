// Lighthouse's mobile figures (slow 4G and a four times slower processor, simulated) for the web build as
// scripts/web.sh serve serves it, three runs: performance score, first and largest contentful paint,
// total blocking time, time to interactive and the bytes sent. Figures to read, not tests.
//
//   node lighthouse.mjs [DIST]     default build-web/dist
import { execFileSync, spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const dist = path.resolve(process.argv[2] || path.join(root, 'build-web/dist'));
const runs = Number(process.env.QUARROW_LIGHTHOUSE_RUNS || 3);

const server = spawn('python3', [path.join(root, 'scripts/web_serve.py'), dist, '0', '127.0.0.1'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve, reject) => {
  let out = '';
  server.stdout.on('data', (d) => {
    out += d;
    const m = /http:\/\/\S+\//.exec(out);
    if (m) resolve(m[0]);
  });
  server.on('exit', (code) => reject(new Error(`web_serve.py ended (${code})`)));
});

const chromium = process.env.QUARROW_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');

console.log(`Lighthouse (mobile) on ${dist}:`);
console.log('  run  performance    FCP      LCP      TBT       TTI     bytes');
const rows = [];
for (let i = 0; i < runs; ++i) {
  const out = execFileSync(path.join(here, 'node_modules/.bin/lighthouse'),
    [url, '--quiet', '--output=json', '--output-path=stdout', '--only-categories=performance',
      `--chrome-flags=${flags.join(' ')}`],
    { encoding: 'utf8', maxBuffer: 1 << 28, env: { ...process.env, CHROME_PATH: chromium } });
  const report = JSON.parse(out);
  const a = (id) => report.audits[id]?.numericValue ?? NaN;
  const row = {
    score: report.categories.performance.score,
    fcp: a('first-contentful-paint'),
    lcp: a('largest-contentful-paint'),
    tbt: a('total-blocking-time'),
    tti: a('interactive'),
    bytes: a('total-byte-weight'),
  };
  rows.push(row);
  console.log(`  ${String(i + 1).padStart(3)}  ${row.score.toFixed(2).padStart(11)}  ${(row.fcp / 1000).toFixed(2).padStart(5)} s ` +
    `${(row.lcp / 1000).toFixed(2).padStart(6)} s ${row.tbt.toFixed(0).padStart(6)} ms ${(row.tti / 1000).toFixed(2).padStart(6)} s ` +
    `${(row.bytes / 1e6).toFixed(2).padStart(6)} MB`);
}
const median = (k) => rows.map((r) => r[k]).sort((x, y) => x - y)[Math.floor(rows.length / 2)];
console.log(`  median ${median('score').toFixed(2).padStart(8)}  ${(median('fcp') / 1000).toFixed(2).padStart(5)} s ` +
  `${(median('lcp') / 1000).toFixed(2).padStart(6)} s ${median('tbt').toFixed(0).padStart(6)} ms ` +
  `${(median('tti') / 1000).toFixed(2).padStart(6)} s ${(median('bytes') / 1e6).toFixed(2).padStart(6)} MB`);
server.kill();
