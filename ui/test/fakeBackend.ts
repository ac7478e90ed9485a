import { vi, type Mock } from 'vitest';
import type {
  CommandArgs,
  CommandName,
  CommandResult,
  HostOpArgs,
  HostOpName,
  HostOpResult,
} from '../wire';

type Answerer<A, R> = Mock<(args: A) => R | Promise<R>>;
type CommandMocks = { [K in CommandName]: Answerer<CommandArgs<K>, CommandResult<K>> };
type HostOpMocks = { [K in HostOpName]: Answerer<HostOpArgs<K>, HostOpResult<K>> };

/** What a test may give the fake: an answer for some commands and host operations. */
export type Answers = {
  [K in CommandName]?: (args: CommandArgs<K>) => CommandResult<K> | Promise<CommandResult<K>>;
} & { [K in HostOpName]?: (args: HostOpArgs<K>) => HostOpResult<K> | Promise<HostOpResult<K>> };

/**
 * One `vi.fn()` per backend command, and per host operation under `host`; each answers null until
 * the test gives it an answer (through `installFakeBackend`'s answers or the mock itself).
 */
export type FakeBackend = CommandMocks & {
  host: HostOpMocks;
  /** The names of the commands and host operations posted so far, in order, out of `only` (all without). */
  sent: (...only: string[]) => string[];
  /** The arguments of every call of the command or host operation `name`, in order. */
  argsOf: (name: string) => unknown[];
};

/** Mocks made on first use, answering from `answers` (null without one): a test names only the calls it cares about. */
function mocksOnDemand<T extends object>(answers: Record<string, unknown>): T {
  const mocks = new Map<string, Mock>();
  return new Proxy({} as T, {
    get: (_, name: string) => {
      let fn = mocks.get(name);
      if (!fn) mocks.set(name, (fn = vi.fn((answers[name] as (() => unknown) | undefined) ?? (() => null))));
      return fn;
    },
  });
}

/**
 * Puts a fake desktop host on the window, so the page's calls go through the real bridge and land
 * on the fake's mocks. Answers go back as JSON text, as the host sends them; a mock that rejects
 * (or throws) refuses the call with that text.
 */
export function installFakeBackend(answers: Answers = {}): FakeBackend {
  const commands = mocksOnDemand<CommandMocks>(answers);
  const host = mocksOnDemand<HostOpMocks>(answers);
  const posted: Array<{ name: string; args: unknown }> = [];
  const sent = (...only: string[]) => posted.map((p) => p.name).filter((name) => only.length === 0 || only.includes(name));
  const argsOf = (name: string) => posted.filter((p) => p.name === name).map((p) => p.args);
  const fake = new Proxy({} as FakeBackend, {
    get: (_, name: string) => {
      if (name === 'host') return host;
      if (name === 'sent') return sent;
      if (name === 'argsOf') return argsOf;
      return commands[name as CommandName];
    },
  });
  const postMessage = async (text: string): Promise<unknown> => {
    const { cmd, host: op, args } = JSON.parse(text) as { cmd?: CommandName; host?: HostOpName; args: never };
    const name = (cmd ?? op)!;
    posted.push({ name, args });
    const mock = (cmd !== undefined ? commands[cmd] : host[op!]) as Mock<(args: unknown) => unknown>;
    const result: unknown = await mock(args);
    return JSON.stringify(result ?? null);
  };
  window.webkit = { messageHandlers: { tunelift: { postMessage } } };
  return fake;
}

export function removeFakeBackend(): void {
  delete window.webkit;
}
