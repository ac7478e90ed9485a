/**
 * Client side of the page ↔ desktop host bridge: the transport (`hostWindow.ts` holds the host
 * window's operations as functions).
 *
 * Messages go to the host through `window.webkit.messageHandlers.tunelift`
 * as JSON text ({cmd, args} for commands, {host, args} for host operations);
 * replies and event payloads come back as JSON text too, because WebKit's
 * object transport does not keep key order.
 */

import type { CommandArgs, CommandName, CommandResult, Events, HostOpArgs, HostOpName, HostOpResult } from '../wire';
import { failureText } from '../lib/failureText';

/** Failure text of every call made outside the desktop host. */
export const NO_DESKHOST = '@no_deskhost';

interface HostHandler {
  postMessage(message: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { tunelift?: HostHandler } };
    __tunelift_emit?: (name: string, payload: string) => void;
  }
}

function handler(): HostHandler | undefined {
  return window.webkit?.messageHandlers?.tunelift;
}

export function isDeskHost(): boolean {
  return handler() !== undefined;
}

async function post(message: Record<string, unknown>): Promise<unknown> {
  const h = handler();
  if (!h) throw NO_DESKHOST;
  try {
    return await h.postMessage(JSON.stringify(message));
  } catch (err) {
    throw failureText(err);
  }
}

/** Arguments of a call: none where it takes none, optional where every key is. */
type ArgList<A> = keyof A extends never ? [] : Record<never, never> extends A ? [args?: A] : [args: A];

/** A reply's value: the host sends JSON text (null when there is nothing to say). */
function readReply<T>(name: string, reply: unknown): T {
  if (reply === undefined || reply === null || reply === '') return null as T;
  if (typeof reply !== 'string') return reply as T;
  try {
    return JSON.parse(reply) as T;
  } catch (err) {
    throw `${name}: unreadable reply (${failureText(err)})`;
  }
}

/**
 * Runs a backend command. Resolves with the parsed reply; rejects with the
 * failure text (a string).
 */
export async function invoke<K extends CommandName>(name: K, ...args: ArgList<CommandArgs<K>>): Promise<CommandResult<K>> {
  return readReply(name, await post({ cmd: name, args: args[0] ?? {} }));
}

/** Asks the host window itself to do something (not a backend command); rejects like `invoke`. */
export async function hostOp<K extends HostOpName>(name: K, ...args: ArgList<HostOpArgs<K>>): Promise<HostOpResult<K>> {
  return readReply(name, await post({ host: name, args: args[0] ?? {} }));
}

type Listener = { cb: (payload: unknown) => void };

const listeners = new Map<string, Set<Listener>>();
let readySent = false;

function emit(name: string, payload: string): void {
  const set = listeners.get(name);
  if (!set || set.size === 0) return;
  let value: unknown;
  try {
    value = payload === undefined || payload === '' ? null : JSON.parse(payload);
  } catch (err) {
    console.error(`event ${name}: unreadable payload`, err);
    return;
  }
  // Copy first: a callback may unlisten itself or others while we deliver.
  for (const entry of [...set]) {
    try {
      entry.cb(value);
    } catch (err) {
      console.error(`event ${name}: listener failed`, err);
    }
  }
}

window.__tunelift_emit = emit;

/** Events the page hears: the backend's, and the host window's own. */
interface HeardEvents extends Events {
  'window-resized': WindowSize;
  /** The window was asked to close while downloads run or wait: the page asks the user. */
  'close-requested': null;
}

/**
 * Calls `cb` with the parsed payload of every `name` event. Returns a
 * function that stops it. The first call tells the host that the page
 * listens, so the host delivers the events it held back.
 */
export function listen<K extends keyof HeardEvents>(name: K, cb: (payload: HeardEvents[K]) => void): () => void {
  if (!isDeskHost()) return () => {};
  const entry: Listener = { cb: cb as (payload: unknown) => void };
  let set = listeners.get(name);
  if (!set) listeners.set(name, (set = new Set()));
  set.add(entry);
  if (!readySent) {
    readySent = true;
    // Let every listener registered in this tick be in place before the
    // host flushes the events it held.
    queueMicrotask(() => {
      hostOp('ready').catch((err) => console.error('host ready failed:', err));
    });
  }
  return () => {
    listeners.get(name)?.delete(entry);
  };
}

export interface WindowSize {
  width: number;
  height: number;
  maximized: boolean;
}
