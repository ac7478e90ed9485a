import type { PersistStorage, StorageValue } from 'zustand/middleware';

/**
 * Local storage for a persisted store, read as a whole: a value that is not JSON, has another
 * version or whose state fails `isState` is not used (and left as it is until the next change
 * overwrites it); storage that cannot be read or written leaves the store in memory.
 */
export function guardedStorage<S>(version: number, isState: (state: Record<string, unknown>) => boolean): PersistStorage<S> {
  return {
    getItem: (name) => {
      try {
        const text = localStorage.getItem(name);
        if (text === null) return null;
        const value = JSON.parse(text) as StorageValue<S> | null;
        const state = value?.state as Record<string, unknown> | undefined;
        return value && value.version === version && state && typeof state === 'object' && isState(state) ? value : null;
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
