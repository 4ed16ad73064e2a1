// lighthouse_bench.mjs: the page as a phone and a desktop load it,
// measured by Lighthouse (npm, pinned in package-lock.json; version 12 runs
// on Node 20) in Debian's Chromium, its mobile and desktop form factors,
// against the page's goals,
// printed as a Markdown table; and whether Chromium would install it, with
// a maskable icon.
//   node bench/web/lighthouse_bench.mjs FOLDER
// FOLDER holds the page as `make web` builds it (build/web), served here
// gzip-compressed as a static server would. The exit status is 0 when every
// goal is met, 1 when one is not, 2 for a wrong command line.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {createServer} from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const LIGHTHOUSE = path.join(ROOT, 'node_modules/.bin/lighthouse');
const CHROMIUM = process.env.CHROME_PATH || '/usr/bin/chromium';
const GOALS = {performance: 0.95, accessibility: 1, 'best-practices': 1};
const CLS_GOAL = 0;
// The form factors measured: Lighthouse's default is a phone's.
const FORM_FACTORS = [{name: 'mobile', args: []}, {name: 'desktop', args: ['--preset=desktop']}];
const EXIT_GOALS_MET = 0, EXIT_GOALS_MISSED = 1, EXIT_USAGE = 2;
const ROOT_ARGS = process.getuid && process.getuid() === 0 ? ' --no-sandbox' : '';
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml',
};

// The folder's files, compressed where the browser takes it; Memori.cnf,
// which the page asks for, is not there.
async function serve(folder) {
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1)) ||
                 'index.html';
    const file = path.join(folder, name);
    if (name.includes('..') || !existsSync(file)) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      return response.end('no está');
    }
    let body = readFileSync(file);
    const headers = {'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
                     'Cache-Control': 'max-age=31536000'};
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') &&
        !['.png'].includes(path.extname(name))) {
      body = gzipSync(body, {level: 9});
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  await new Promise(listening => server.listen(0, '127.0.0.1', listening));
  return {url: `http://127.0.0.1:${server.address().port}/`,
          close: () => new Promise(closed => {
            server.closeAllConnections();
            server.close(() => closed());
          })};
}

// Lighthouse's report of the page, as the form factor loads it (run beside
// the server, which must go on answering).
async function lighthouse(url, formFactor) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'memorilux-lighthouse-'));
  const report = path.join(folder, 'report.json');
  try {
    const run = spawn(LIGHTHOUSE, [
      url, '--only-categories=performance,accessibility,best-practices', '--output=json',
      `--output-path=${report}`, '--quiet', `--chrome-flags=--headless=new${ROOT_ARGS}`,
      ...formFactor.args,
    ], {env: {...process.env, CHROME_PATH: CHROMIUM}, stdio: ['ignore', 'ignore', 'pipe']});
    let said = '';
    run.stderr.on('data', text => said += text);
    const status = await new Promise(done => run.on('close', done));
    if (status !== 0 || !existsSync(report)) throw new Error(`lighthouse failed: ${said}`);
    return JSON.parse(readFileSync(report, 'utf8'));
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// Chromium's word on installing the page, in a profile of its own (a private
// window is never offered it), and the manifest's maskable icons.
async function installability(url) {
  const {chromium} = await import('playwright-core');
  const folder = mkdtempSync(path.join(os.tmpdir(), 'memorilux-install-'));
  try {
    const context = await chromium.launchPersistentContext(folder, {
      executablePath: CHROMIUM, args: ROOT_ARGS ? [ROOT_ARGS.trim()] : []});
    const page = await context.newPage();
    await page.goto(url);
    const cdp = await context.newCDPSession(page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    await context.close();
    return {errors: installabilityErrors.map(error => error.errorId),
            maskable: manifest.icons.filter(icon => (icon.purpose || '').includes('maskable'))
                          .map(icon => icon.sizes)};
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

async function main() {
  const folder = process.argv[2];
  if (!folder || process.argv.length > 3) {
    console.error('usage: node bench/web/lighthouse_bench.mjs FOLDER');
    return EXIT_USAGE;
  }
  if (!existsSync(path.join(folder, 'index.html'))) throw new Error(`no page built in "${folder}"`);
  if (!existsSync(LIGHTHOUSE)) throw new Error('no lighthouse: npm ci installs it');
  const server = await serve(folder);
  try {
    const reports = [];
    for (const formFactor of FORM_FACTORS)
      reports.push({formFactor, report: await lighthouse(server.url, formFactor)});
    const install = await installability(server.url);
    const rows = [];
    let met = true;
    const row = (what, goal, ok, measured) => {
      met = met && ok;
      rows.push(`| ${what} | ${goal} | ${ok ? 'met' : '**NOT MET**'}: ${measured} |`);
    };
    for (const {formFactor, report} of reports) {
      for (const [id, goal] of Object.entries(GOALS)) {
        const score = Math.round(report.categories[id].score * 100);
        row(`Lighthouse ${report.categories[id].title}, ${formFactor.name}`, `≥ ${goal * 100}`,
            score >= goal * 100, String(score));
      }
      const cls = report.audits['cumulative-layout-shift'].numericValue;
      row(`Cumulative layout shift, ${formFactor.name}`, `${CLS_GOAL}`, cls === CLS_GOAL,
          String(cls));
    }
    row('Installable, with a maskable icon', 'no error, a maskable icon',
        install.errors.length === 0 && install.maskable.length > 0,
        `${install.errors.join(', ') || 'no error'}; maskable ${install.maskable.join(', ')}`);
    const timings = ({formFactor, report}) => `${formFactor.name}: ` +
        ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'speed-index']
            .map(id => `${report.audits[id].title} ${report.audits[id].displayValue}`).join(', ');
    const {report} = reports[0];
    console.log(`Lighthouse ${report.lighthouseVersion}, ${report.environment.hostUserAgent}`);
    console.log('\n| Measure | Goal | Measured |\n|---|---|---|');
    console.log(rows.join('\n'));
    console.log(`\nFor reference: ${reports.map(timings).join('; ')}.`);
    return met ? EXIT_GOALS_MET : EXIT_GOALS_MISSED;
  } finally {
    await server.close();
  }
}

main().then(code => process.exit(code), error => {
  console.error(`lighthouse_bench: ${error.stack || error}`);
  process.exit(EXIT_GOALS_MISSED);
});
