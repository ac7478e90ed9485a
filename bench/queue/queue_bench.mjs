#!/usr/bin/env node
/**
 * Queue update benchmark: how long one "download-progress" event takes from its arrival to the
 * painted row, and how many queue rows React renders for it, with 300 queued items and 4 running
 * jobs fed progress events at yt-dlp's rate. Debian's Chromium (headless) runs the application's
 * interface, built unminified so that components keep their names, inside a stand-in for the
 * desktop host that answers every command at once.
 *
 *     node bench/queue/queue_bench.mjs [--items 300] [--events 600] [--rate 20] [--write docs/PERFORMANCE.md]
 *
 * --rate is events per second per running job. Prints a table; with --write, replaces the queue
 * section of the given file.
 */
import { cpus } from 'node:os';
import { goal, launchChromium, option, percentile, serveInterface, stats, writeSection } from '../support.mjs';

const ITEMS = Number(option('items', 300));
const EVENTS = Number(option('events', 600));
const RATE = Number(option('rate', 20));
const RUNNING = 4;

// --- the interface, built without minification, served on 127.0.0.1 ---------------------------
const { origin, close } = await serveInterface('queue');

/**
 * Runs in the page before its scripts. A stand-in for the desktop host answering every command at
 * once, and a stand-in for React DevTools' hook that counts, per commit, the queue rows that
 * rendered.
 */
function installFakeHostAndRowCounter() {
  const answers = {
    default_output_dir: '"/home/u/Music"',
    check_tools: '{"ytdlp":"2025.06.30","ffmpeg":"7.1","deno":"2.4.0"}',
    app_version: '"0.0.0-bench"',
    is_maximized: 'false',
    read_clipboard: '""',
  };
  window.__bench = { jobs: [], rowRenders: 0, rowFibers: 0 };
  const tunelift = {
    async postMessage(text) {
      const m = JSON.parse(text);
      const name = m.cmd ?? m.host;
      if (name === 'start_download') window.__bench.jobs.push(m.args.req.id);
      return answers[name] ?? 'null';
    },
  };
  Object.defineProperty(window, 'webkit', { value: { messageHandlers: { tunelift } } });

  // A row rendered in a commit when its props or hook state are other objects than at the last
  // commit that saw it (React keeps two alternating fiber objects per component).
  const seen = new WeakMap();
  const isRow = (fiber) => typeof fiber.type === 'function' && /^QueueRow\d*$/.test(fiber.type.name);
  function countRows(fiber) {
    let n = 0;
    for (let f = fiber; f; f = f.sibling) {
      if (isRow(f)) {
        window.__bench.rowFibers++;
        const last = seen.get(f) ?? (f.alternate && seen.get(f.alternate));
        if (!last || last.props !== f.memoizedProps || last.state !== f.memoizedState) n++;
        const snapshot = { props: f.memoizedProps, state: f.memoizedState };
        seen.set(f, snapshot);
        if (f.alternate) seen.set(f.alternate, snapshot);
      }
      if (f.child) n += countRows(f.child);
    }
    return n;
  }
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    renderers: new Map(),
    inject: () => 1,
    checkDCE: () => {},
    onScheduleFiberRoot: () => {},
    onCommitFiberUnmount: () => {},
    onPostCommitFiberRoot: () => {},
    onCommitFiberRoot: (_id, root) => {
      window.__bench.rowRenders += countRows(root.current.child);
      window.__bench.lastCommit = performance.now();
    },
  };
}

/** Runs in the page: feeds the events and measures each from its arrival to the next painted frame. */
async function feed({ events, rate, running, noop }) {
  const { jobs } = window.__bench;
  const afterPaint = () =>
    new Promise((done) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done(performance.now());
        channel.port2.postMessage(0);
      }),
    );
  const gap = 1000 / (rate * running);
  const times = [];
  const work = [];
  const rows = [];
  for (let i = 0; i < events; i++) {
    // An event of an unknown job changes nothing: its time is the frame cadence alone.
    const job = noop ? 'no-such-job' : jobs[i % running];
    const step = Math.floor(i / running);
    const payload = JSON.stringify({
      id: job,
      stage: 'downloading',
      percent: Math.min(99, step * 0.5),
      speed: `${(1 + (step % 7) / 10).toFixed(2)}MiB/s`,
      eta: `00:${String(59 - (step % 60)).padStart(2, '0')}`,
      message: '@m_downloading',
      file: null,
    });
    const before = window.__bench.rowRenders;
    const start = performance.now();
    window.__tunelift_emit('download-progress', payload);
    const painted = await afterPaint();
    times.push(painted - start);
    work.push(Math.max(0, window.__bench.lastCommit - start));
    rows.push(window.__bench.rowRenders - before);
    const wait = start + gap - performance.now();
    if (wait > 0) await new Promise((done) => setTimeout(done, wait));
  }
  return { times, work, rows };
}

const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 720 } });
  await page.addInitScript(installFakeHostAndRowCounter);
  await page.addInitScript(() =>
    localStorage.setItem('tunelift.settings.v5', JSON.stringify({ state: { s: { parallel: 4, notify: false } }, version: 1 })),
  );
  await page.goto(`${origin}/index.html`);

  // Queue the items as a user would: many links pasted at once, then "Download MP3".
  const links = Array.from({ length: ITEMS }, (_, i) => `https://www.youtube.com/watch?v=bench${i}`).join('\n');
  const input = page.getByLabel('Paste a link or type a song name');
  await input.fill(links);
  await page.getByRole('button', { name: 'Download MP3', exact: true }).click();
  await page.waitForFunction((n) => window.__bench.jobs.length === n, RUNNING);
  await page.waitForTimeout(500);

  const { times, work, rows } = await page.evaluate(feed, { events: EVENTS, rate: RATE, running: RUNNING, noop: false });
  const floor = await page.evaluate(feed, { events: EVENTS, rate: RATE, running: RUNNING, noop: true });
  const rowCounts = rows.reduce((m, n) => m.set(n, (m.get(n) ?? 0) + 1), new Map());
  const rowsPerEvent = [...rowCounts]
    .sort((a, b) => a[0] - b[0])
    .map(([n, count]) => `${n} row${n === 1 ? '' : 's'}: ${count} events`)
    .join(', ');
  const version = (await browser.version()).split('.')[0];
  const table = [
    `Measured ${new Date().toISOString().slice(0, 10)} on ${process.arch}, ${cpus().length} cores, Chromium ${version} headless; ${ITEMS} items queued, ${RUNNING} running, ${EVENTS} events at ${RATE} per second per job.`,
    '',
    '| event to painted frame (ms) | median | p95 | max |',
    '|---|---|---|---|',
    `| progress of a running job | ${stats(times)} |`,
    `| progress of a running job, to the committed DOM (React's work) | ${stats(work)} |`,
    `| an event that changes nothing (the frame cadence alone) | ${stats(floor.times)} |`,
    '',
    `Queue rows rendered per event: ${rowsPerEvent}.`,
  ].join('\n');
  console.log(table);
  // React's work for one event fits in one frame; the frame itself comes at the display's cadence.
  goal("queue update, React's work at p95 over one frame", percentile(work, 95), 1000 / 60, 1, 'ms');

  const target = option('write', null);
  if (target) writeSection(target, 'queue', table);
} finally {
  await browser.close();
  close();
}
