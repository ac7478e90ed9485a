import { vi, type Mock } from 'vitest';
import type { CommandArgs, CommandName, CommandResult } from '../../wire';

type FakeCommand<K extends CommandName> = Mock<
  (args: CommandArgs<K>) => CommandResult<K> | Promise<CommandResult<K>>
>;

/** One `vi.fn()` per backend command; each answers null until a test gives it an answer. */
export type FakeBackend = { [K in CommandName]: FakeCommand<K> };

/**
 * Puts a fake desktop host on the window, so the page's calls go through the real bridge and land
 * on the fake's commands. Answers go back as JSON text, as the host sends them; a command that
 * rejects refuses the call with that text. The host's own operations answer null.
 */
export function installFakeBackend(): FakeBackend {
  const commands = new Map<string, Mock>();
  const fake = new Proxy({} as FakeBackend, {
    get: (_, name: string) => {
      let fn = commands.get(name);
      if (!fn) commands.set(name, (fn = vi.fn(() => null)));
      return fn;
    },
  });
  const postMessage = async (text: string): Promise<unknown> => {
    const { cmd, args } = JSON.parse(text) as { cmd?: CommandName; args: never };
    if (cmd === undefined) return null;
    const result: unknown = await fake[cmd](args);
    return JSON.stringify(result ?? null);
  };
  window.webkit = { messageHandlers: { tunelift: { postMessage } } };
  return fake;
}

export function removeFakeBackend(): void {
  delete window.webkit;
}

/** A promise the test settles when it wants: for answers that arrive late or out of order. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
