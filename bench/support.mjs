/**
 * What the interface benchmarks share: their options, the interface built without minification and
 * served on 127.0.0.1, Debian's Chromium, the summary of a series of times, and the section of
 * docs/PERFORMANCE.md a benchmark writes its table into.
 */
import { execFileSync } from 'node:child_process';
import { appendFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const UI = join(fileURLToPath(new URL('..', import.meta.url)), 'ui');
const { chromium } = createRequire(join(UI, 'package.json'))('playwright-core');

/** The value after `--name` on the command line, or `fallback`. */
export function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
}

/** Builds the interface unminified into a folder of its own and serves it; `close` removes both. */
export async function serveInterface(name) {
  const out = mkdtempSync(join(tmpdir(), `tunelift-${name}-bench-`));
  execFileSync('npx', ['vite', 'build', '--minify', 'false', '--logLevel', 'warn'], {
    cwd: UI,
    env: { ...process.env, TUNELIFT_UI_OUT: out },
    stdio: 'inherit',
  });
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.woff2': 'font/woff2' };
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    try {
      const body = readFileSync(join(out, path === '/' ? 'index.html' : path));
      res.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close() {
      server.close();
      rmSync(out, { recursive: true, force: true });
    },
  };
}

/** Debian's Chromium, headless, without the GPU and the background traffic that would skew times. */
export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.TUNELIFT_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

/** "median | p95 | max" of a series of times, one decimal each. */
export function stats(values) {
  return [percentile(values, 50), percentile(values, 95), Math.max(...values)].map((v) => v.toFixed(1)).join(' | ');
}

/** The `p`th percentile of `values`, as `stats` reads it. */
export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

/**
 * One goal, printed as every benchmark prints it (bench/goal.py): `figure` over `reference`, both in
 * `unit`, must be at most `limit`. With TUNELIFT_BENCH_GOALS naming a file, the line is added to it.
 */
export function goal(what, figure, reference, limit, unit) {
  const ratio = figure / reference;
  const line = `goal  ${what}: ${figure.toFixed(1)} ${unit} / ${reference.toFixed(1)} ${unit} = ${ratio.toFixed(2)} (at most ${limit.toFixed(2)}): ${ratio <= limit ? 'met' : 'missed'}`;
  console.log(line);
  const summary = process.env.TUNELIFT_BENCH_GOALS;
  if (summary) {
    mkdirSync(dirname(summary), { recursive: true });
    appendFileSync(summary, `${line}\n`);
  }
  return ratio;
}

/** Replaces the text between `<!-- tag:begin -->` and `<!-- tag:end -->` in `target` by `table`. */
export function writeSection(target, tag, table) {
  const text = readFileSync(target, 'utf8');
  const pattern = new RegExp(`<!-- ${tag}:begin -->[\\s\\S]*<!-- ${tag}:end -->`);
  if (!pattern.test(text)) throw new Error(`${target} has no ${tag} section`);
  writeFileSync(target, text.replace(pattern, `<!-- ${tag}:begin -->\n${table}\n<!-- ${tag}:end -->`));
}
