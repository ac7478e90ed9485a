import type { PersistStorage, StorageValue } from 'zustand/middleware';
import { isRecord } from './storedMembers';

/**
 * Local storage for a persisted store. A stored value that is not JSON, has another version or
 * holds no state object is not used (and left as it is until the next change overwrites it); the
 * state it holds is read by `readState`, which checks each member it uses (storedMembers.ts) and
 * may refuse the whole with null. Storage that cannot be read or written leaves the store in
 * memory.
 */
export function guardedStorage<S>(version: number, readState: (state: Record<string, unknown>) => S | null): PersistStorage<S> {
  return {
    getItem: (name) => {
      try {
        const text = localStorage.getItem(name);
        if (text === null) return null;
        const value: unknown = JSON.parse(text);
        if (!isRecord(value) || value.version !== version || !isRecord(value.state)) return null;
        const state = readState(value.state);
        return state === null ? null : ({ state, version } satisfies StorageValue<S>);
      } catch {
        return null;
      }
    },
    setItem: (name, value) => {
      try {
        localStorage.setItem(name, JSON.stringify(value));
      } catch {
        /* kept in memory only */
      }
    },
    removeItem: (name) => {
      try {
        localStorage.removeItem(name);
      } catch {
        /* nothing to remove */
      }
    },
  };
}
