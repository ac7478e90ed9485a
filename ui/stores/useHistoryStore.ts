import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import type { Quality, Source } from '../wire';
import { guardedStorage } from './guardedStorage';

/** One saved file. Field names are also the stored keys. */
export interface HistoryEntry {
  /** The queue item's id of the download that produced the file. */
  id: string;
  url: string;
  /** Full path of the saved file. */
  file: string;
  title: string;
  artist: string;
  thumbnail: string;
  source: Source;
  quality: Quality;
  /** Milliseconds since 1970-01-01 UTC. */
  at: number;
}

export interface HistoryState {
  /** Newest first. */
  items: HistoryEntry[];
  /** A new entry first; an older entry of the same file goes, and only the newest 500 stay. */
  add: (entry: HistoryEntry) => void;
  /** Puts an entry back where its time places it (the undo of `remove`). */
  restore: (entry: HistoryEntry) => void;
  remove: (id: string) => void;
  clear: () => void;
}

export const HISTORY_KEY = 'tunelift.history.v5';
const VERSION = 0;
export const kHistoryCap = 500;

type Stored = { items: HistoryEntry[] };

const storage = guardedStorage<Stored>(VERSION, (state) => Array.isArray(state.items));

export const useHistoryStore = create<HistoryState>()(
  persist(
    (set) => ({
      items: [],
      add: (entry) =>
        set((st) => ({ items: [entry, ...st.items.filter((x) => x.file !== entry.file)].slice(0, kHistoryCap) })),
      // Array sort is stable, so entries of equal time keep their order.
      restore: (entry) => set((st) => ({ items: [entry, ...st.items].sort((a, b) => b.at - a.at) })),
      remove: (id) => set((st) => ({ items: st.items.filter((x) => x.id !== id) })),
      clear: () => set({ items: [] }),
    }),
    {
      name: HISTORY_KEY,
      version: VERSION,
      storage,
      partialize: (st) => ({ items: st.items }),
    },
  ),
);
