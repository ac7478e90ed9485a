import type { Page } from 'playwright-core';
import { projectVersion } from '../../vite/projectVersion';
import type { CommandName, DownloadProgress, Events, HostOpName, ToolStatus, UpdateInfo } from '../../wire';

/** One message the page posted to the host, as the fake received it. */
export interface FakeCall {
  kind: 'cmd' | 'host';
  name: string;
  args: Record<string, unknown>;
  /** The page's `performance.now()` when it posted the message. */
  at: number;
}

/**
 * What the fake answers a command or host operation with: a value (sent back as JSON text, as the
 * desktop host does) or a function of the arguments. A function that throws or rejects refuses
 * the call with the error's message; `FakeHost.fail` and `FakeHost.later` build common ones.
 */
export type FakeAnswer = unknown | ((args: Record<string, unknown>, call: FakeCall) => unknown);

/** A backend command or a host operation, as the wire names them. */
export type CallName = CommandName | HostOpName;

export const FAKE_TOOLS: ToolStatus = { ytdlp: '2025.06.30', ffmpeg: '7.1', deno: '2.4.0' };
export const FAKE_OUT_DIR = '/home/u/Music';

const DEFAULT_ANSWERS: Partial<Record<CallName, FakeAnswer>> = {
  // Backend commands.
  show_main: null,
  default_output_dir: FAKE_OUT_DIR,
  check_tools: FAKE_TOOLS,
  check_ytdlp_update: { current: '2025.06.30', latest: '2025.06.30', outdated: false } satisfies UpdateInfo,
  start_download: null,
  cancel_download: null,
  read_clipboard: '',
  search_tracks: [],
  reveal_file: null,
  missing_files: [],
  open_folder: null,
  delete_file: null,
  save_playlist_file: `${FAKE_OUT_DIR}/playlist.m3u8`,
  get_window_mode: 'remember',
  set_window_mode: null,
  // The window's own operations.
  ready: null,
  is_maximized: false,
  app_version: projectVersion(),
  minimize: null,
  toggle_maximize: null,
  close: null,
  set_close_guard: null,
  start_drag: null,
  notify: null,
};

const BINDING = '__fakeHostPost';

/** Runs in the page before its own scripts: the host's message handler, passing every message to the test. */
function installHandler(binding: string) {
  type Reply = { ok: true; text: string } | { ok: false; error: string };
  const post = (window as unknown as Record<string, (text: string, at: number) => Promise<Reply>>)[binding]!;
  const tunelift = {
    async postMessage(text: string): Promise<string> {
      const reply = await post(text, performance.now());
      if (!reply.ok) throw new Error(reply.error);
      return reply.text;
    },
  };
  Object.defineProperty(window, 'webkit', { value: { messageHandlers: { tunelift } }, configurable: true });
}

/**
 * A scripted stand-in for the desktop host: it answers the page's `{cmd, args}` and `{host, args}`
 * messages from a table the test can change at any time, records every call, and emits events
 * through the page's own `window.__tunelift_emit`. Install it before the page loads.
 */
export class FakeHost {
  readonly calls: FakeCall[] = [];
  private readonly answers = new Map<string, FakeAnswer>(Object.entries(DEFAULT_ANSWERS));
  private readonly onceAnswers = new Map<string, FakeAnswer[]>();

  private constructor(readonly page: Page) {}

  static async install(page: Page): Promise<FakeHost> {
    const host = new FakeHost(page);
    await page.exposeFunction(BINDING, (text: string, at: number) => host.receive(text, at));
    await page.addInitScript(installHandler, BINDING);
    return host;
  }

  /** Answers every later call of `name` with `answer`. */
  answer(name: CallName, answer: FakeAnswer): this {
    this.answers.set(name, answer);
    return this;
  }

  /** Answers only the next call of `name` with `answer`; later calls get the standing answer again. */
  answerOnce(name: CallName, answer: FakeAnswer): this {
    this.onceAnswers.set(name, [...(this.onceAnswers.get(name) ?? []), answer]);
    return this;
  }

  /** An answer that refuses with `text`. */
  static fail(text: string): FakeAnswer {
    return () => {
      throw new Error(text);
    };
  }

  /** An answer that arrives after `ms` milliseconds. */
  static later(ms: number, answer: FakeAnswer): FakeAnswer {
    return async (args: Record<string, unknown>, call: FakeCall) => {
      await new Promise((done) => setTimeout(done, ms));
      return typeof answer === 'function' ? answer(args, call) : answer;
    };
  }

  /** The calls of one command or host operation, in the order they came. */
  callsOf(name: CallName): FakeCall[] {
    return this.calls.filter((c) => c.name === name);
  }

  /** Waits until `name` has been called at least `count` times; returns those calls. */
  async waitForCalls(name: CallName, count = 1, timeout = 5000): Promise<FakeCall[]> {
    const deadline = Date.now() + timeout;
    while (this.callsOf(name).length < count) {
      if (Date.now() > deadline) {
        const seen = this.calls.map((c) => c.name).join(', ');
        throw new Error(`${name} was called ${this.callsOf(name).length} times, not ${count}; calls: ${seen}`);
      }
      await new Promise((done) => setTimeout(done, 20));
    }
    return this.callsOf(name);
  }

  /** Sends an event to the page the way the host does: name and payload as JSON text. */
  async emit<K extends keyof Events>(name: K, payload: Events[K]): Promise<void> {
    await this.page.evaluate(
      ([event, text]) => {
        const emit = (window as unknown as { __tunelift_emit?: (n: string, p: string) => void }).__tunelift_emit;
        if (!emit) throw new Error('the page has no __tunelift_emit');
        emit(event, text);
      },
      [name, JSON.stringify(payload)] as const,
    );
  }

  /** A "download-progress" event for one job; the keys not given are those of a plain download line. */
  progress(id: string, fields: Partial<Omit<DownloadProgress, 'id'>>): Promise<void> {
    return this.emit('download-progress', {
      id,
      stage: 'downloading',
      percent: 0,
      speed: '',
      eta: '',
      message: '',
      file: null,
      ...fields,
    });
  }

  private async receive(text: string, at: number): Promise<{ ok: true; text: string } | { ok: false; error: string }> {
    let message: { cmd?: unknown; host?: unknown; args?: unknown };
    try {
      message = JSON.parse(text);
    } catch {
      return { ok: false, error: 'bad request: expected the JSON text of {cmd, args} or {host, args}' };
    }
    const kind = typeof message.host === 'string' ? 'host' : 'cmd';
    const name = String(kind === 'host' ? message.host : message.cmd);
    const args = (message.args && typeof message.args === 'object' ? message.args : {}) as Record<string, unknown>;
    const call: FakeCall = { kind, name, args, at };
    this.calls.push(call);

    const queued = this.onceAnswers.get(name);
    let answer: FakeAnswer;
    if (queued?.length) answer = queued.shift();
    else if (this.answers.has(name)) answer = this.answers.get(name);
    else return { ok: false, error: kind === 'host' ? `Host operation ${name} not found` : `Command ${name} not found` };
    try {
      const value = typeof answer === 'function' ? await answer(args, call) : answer;
      return { ok: true, text: JSON.stringify(value ?? null) };
    } catch (err) {
      return { ok: false, error: err instanceof Error ? err.message : String(err) };
    }
  }
}
