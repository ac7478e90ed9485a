#!/usr/bin/env node
/**
 * History page benchmark, with 500 stored entries: how long one keystroke in the search box takes
 * from its input event to the painted frame showing the new list, and how long the page takes from the
 * click on its navigation item to its first painted frame. Debian's Chromium (headless) runs the
 * application's interface, built unminified, inside a stand-in for the desktop host that answers
 * every command at once. Times are read from performance marks the page sets itself.
 *
 *     node bench/history/history_bench.mjs [--entries 500] [--opens 20] [--rounds 3] [--reduced-motion] [--write docs/PERFORMANCE.md]
 *
 * --reduced-motion asks for reduced motion, so no row rises and only the work of the list is left.
 * Prints a table, then each goal with its figure and ratio (figure over goal: at most 1 meets it);
 * with --write, replaces the history section of the given file with both.
 */
import { cpus, loadavg } from 'node:os';
import { goal, launchChromium, option, percentile, serveInterface, stats, writeSection } from '../support.mjs';

const ENTRIES = Number(option('entries', 500));
const OPENS = Number(option('opens', 20));
const ROUNDS = Number(option('rounds', 3));
const REDUCED_MOTION = process.argv.includes('--reduced-motion');
/** What the user types, one key at a time, each query then erased key by key. */
const QUERIES = ['love', 'sơn tùng', 'em của', 'queen bohemian', 'a'];
const KEY_GAP_MS = 120;
/** One frame at 60 Hz: a keystroke is painted in the frame after it, the page opens within two. */
const FRAME_MS = 16.7;
const GOALS = [
  { name: 'history keystroke painted p95 over one frame', kind: 'key', reference: FRAME_MS },
  { name: 'history opening painted p95 over two frames', kind: 'open', reference: 2 * FRAME_MS },
];

// --- the interface, built without minification, served on 127.0.0.1 ---------------------------
const { origin, close } = await serveInterface('history');

// --- the stored history: songs of a few dozen titles and artists, a few minutes apart ----------
const SONGS = [
  ['Lạc Trôi', 'Sơn Tùng M-TP'], ['Chạy Ngay Đi', 'Sơn Tùng M-TP'], ['Em Của Ngày Hôm Qua', 'Sơn Tùng M-TP'],
  ['Waiting For You', 'MONO'], ['See Tình', 'Hoàng Thùy Linh'], ['Hoa Nở Không Màu', 'Hoài Lâm'],
  ['Bohemian Rhapsody', 'Queen'], ['Somebody To Love', 'Queen'], ['Take On Me', 'a-ha'],
  ['Love Story', 'Taylor Swift'], ['Blank Space', 'Taylor Swift'], ['Crazy In Love', 'Beyoncé'],
  ['Shape of You', 'Ed Sheeran'], ['Perfect', 'Ed Sheeran'], ['Bad Guy', 'Billie Eilish'],
  ['Blinding Lights', 'The Weeknd'], ['Levitating', 'Dua Lipa'], ['Em Gái Mưa', 'Hương Tràm'],
  ['Nơi Này Có Anh', 'Sơn Tùng M-TP'], ['Có Chắc Yêu Là Đây', 'Sơn Tùng M-TP'], ['voice memo', ''],
  ['Lost Stars', 'Adam Levine'], ['Someone Like You', 'Adele'], ['Hello', 'Adele'],
];
const NOW = Date.UTC(2026, 10, 20, 9, 30);
const history = Array.from({ length: ENTRIES }, (_, i) => {
  const [title, artist] = SONGS[i % SONGS.length];
  return {
    id: `bench-${i}`,
    url: `https://www.youtube.com/watch?v=h${i}`,
    file: `/home/u/Music/${artist ? `${artist} - ` : ''}${title} (${i}).mp3`,
    title,
    artist,
    thumbnail: '',
    source: 'youtube',
    quality: 'best',
    at: NOW - i * 7 * 60_000,
  };
});

/**
 * Runs in the page before its scripts: a stand-in for the desktop host answering every command at
 * once, the stored history, the marks (an input event or a click on the history item starts a sample,
 * the frame painted after it ends it), and a stand-in for React DevTools' hook that notes the time
 * of the first commit after each start.
 */
function installBench([historyText]) {
  const answers = {
    default_output_dir: '"/home/u/Music"',
    check_tools: '{"ytdlp":"2025.06.30","ffmpeg":"7.1","deno":"2.4.0"}',
    app_version: '"0.0.0-bench"',
    is_maximized: 'false',
    read_clipboard: '""',
  };
  const tunelift = { postMessage: async (text) => answers[JSON.parse(text).cmd ?? JSON.parse(text).host] ?? 'null' };
  Object.defineProperty(window, 'webkit', { value: { messageHandlers: { tunelift } } });
  localStorage.setItem('tunelift.history.v5', historyText);
  localStorage.setItem('tunelift.settings.v5', JSON.stringify({ state: { s: { lang: 'en', notify: false } }, version: 1 }));

  const bench = (window.__bench = { samples: [], firstCommit: 0, pending: 0 });
  const afterPaint = () =>
    new Promise((done) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done();
        channel.port2.postMessage(0);
      }),
    );
  let n = 0;
  function sample(kind) {
    const name = `${kind}-${n++}`;
    performance.mark(`${name}:start`);
    const start = performance.now();
    bench.firstCommit = 0;
    bench.pending++;
    // The event's handlers run before this task ends; the frame after them paints the result.
    setTimeout(async () => {
      await afterPaint();
      performance.mark(`${name}:painted`);
      const painted = performance.measure(name, `${name}:start`, `${name}:painted`);
      // No commit: nothing changed, so React did no work.
      const work = bench.firstCommit ? bench.firstCommit - start : 0;
      bench.samples.push({ kind, painted: painted.duration, work });
      bench.pending--;
    });
  }
  // The input event, not keydown: a letter typed through an input method (ơ, ù) has no keydown.
  document.addEventListener('input', () => sample('key'), true);
  document.addEventListener(
    'click',
    (e) => {
      if (!(e.target instanceof Element) || !e.target.closest('#nav-history')) return;
      // A click on the page already shown changes nothing: the frame cadence alone.
      sample(document.querySelector('.history-page') ? 'idle' : 'open');
    },
    true,
  );
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    renderers: new Map(),
    inject: () => 1,
    checkDCE: () => {},
    onScheduleFiberRoot: () => {},
    onCommitFiberUnmount: () => {},
    onPostCommitFiberRoot: () => {},
    // The first commit after a sample's start: the rows it shows at once (later rows follow).
    onCommitFiberRoot: () => {
      if (!bench.firstCommit) bench.firstCommit = performance.now();
    },
  };
}

const settled = (page) => page.waitForFunction(() => window.__bench.pending === 0);

const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 720 }, reducedMotion: REDUCED_MOTION ? 'reduce' : 'no-preference' });
  await page.addInitScript(installBench, [JSON.stringify({ state: { items: history }, version: 0 })]);
  await page.goto(`${origin}/index.html`);
  await page.getByRole('heading', { name: 'Download MP3' }).waitFor();
  await page.waitForFunction(() => document.documentElement.hasAttribute('data-shown'));
  await page.waitForTimeout(500);

  // Opening the page: from the click on its item to its first painted frame, then back again.
  for (let i = 0; i < OPENS; i++) {
    await page.locator('#nav-history').click();
    await page.getByRole('textbox', { name: 'Search history' }).waitFor();
    await settled(page);
    await page.waitForTimeout(300);
    await page.locator('#nav-history').click();
    await settled(page);
    await page.locator('#nav-download').click();
    await page.waitForTimeout(200);
  }

  // Typing: each query key by key, then erased key by key.
  await page.locator('#nav-history').click();
  const search = page.getByRole('textbox', { name: 'Search history' });
  await search.click();
  await page.waitForTimeout(500);
  await settled(page);
  await page.evaluate(() => (window.__bench.samples = window.__bench.samples.filter((s) => s.kind !== 'key')));
  for (let round = 0; round < ROUNDS; round++) {
    for (const query of QUERIES) {
      for (const key of [...query, ...Array.from(query, () => 'Backspace')]) {
        await (key === 'Backspace' ? page.keyboard.press(key) : page.keyboard.type(key));
        await settled(page);
        await page.waitForTimeout(KEY_GAP_MS);
      }
    }
  }
  const shown = await page.locator('.history-page__list > li').count();
  const samples = await page.evaluate(() => window.__bench.samples);

  const of = (kind, field) => samples.filter((s) => s.kind === kind).map((s) => s[field]);
  const keys = of('key', 'painted').length;
  const version = (await browser.version()).split('.')[0];
  const table = [
    `Measured ${new Date().toISOString().slice(0, 10)} on ${process.arch}, ${cpus().length} cores (load average ${loadavg()[0].toFixed(1)} at the end), Chromium ${version} headless${REDUCED_MOTION ? ', reduced motion' : ''}; ${ENTRIES} entries stored (${shown} rows drawn at first with an empty search), ${OPENS} openings, ${keys} keystrokes (${QUERIES.map((q) => `"${q}"`).join(', ')}, each typed and erased, ${ROUNDS} times).`,
    '',
    '| (ms) | median | p95 | max |',
    '|---|---|---|---|',
    `| keystroke to painted frame | ${stats(of('key', 'painted'))} |`,
    `| keystroke to the first rows committed (React's work) | ${stats(of('key', 'work'))} |`,
    `| opening the page: click to painted frame | ${stats(of('open', 'painted'))} |`,
    `| opening the page: click to the first rows committed | ${stats(of('open', 'work'))} |`,
    `| a click that changes nothing: to painted frame (the frame cadence alone) | ${stats(of('idle', 'painted'))} |`,
  ].join('\n');
  console.log(table);
  const goals = GOALS.map(({ name, kind, reference }) => {
    const figure = percentile(of(kind, 'painted'), 95);
    const ratio = goal(name, figure, reference, 1, 'ms');
    return `${name}: ${figure.toFixed(1)} ms / ${reference.toFixed(1)} ms = ${ratio.toFixed(2)} (${ratio <= 1 ? 'met' : 'missed'})`;
  });

  const target = option('write', null);
  if (target) writeSection(target, 'history', `${table}\n\nGoals: ${goals.join('; ')}.`);
} finally {
  await browser.close();
  close();
}
