import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { QUALITIES, SOURCES, type Quality, type Source } from '../wire';
import { fileTitle } from '../lib/links';
import { guardedStorage } from '../settings/guardedStorage';
import { isFiniteNumber, isText, oneOf, readList, readRecord, type Checks } from '../settings/storedMembers';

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
  /** The album or playlist the track was picked from; "" for a track on its own. */
  list: string;
  /** Milliseconds since 1970-01-01 UTC. */
  at: number;
}

export interface HistoryState {
  /** Newest first. */
  items: HistoryEntry[];
  /**
   * Files of entries found gone from disk at the latest check (deleted or moved outside the app).
   * Not stored: every view of the history checks again.
   */
  missing: ReadonlySet<string>;
  /** A new entry first; an older entry of the same file goes, and only the newest 500 stay. */
  add: (entry: HistoryEntry) => void;
  /** Puts an entry back where its time places it (the undo of `remove`). */
  restore: (entry: HistoryEntry) => void;
  remove: (id: string) => void;
  clear: () => void;
  /** The answer of a check: exactly these files are gone. */
  setMissing: (files: readonly string[]) => void;
  /** One file found gone outside a check (an action on it failed so). */
  markMissing: (file: string) => void;
}

export const HISTORY_KEY = 'tunelift.history.v5';
const VERSION = 0;
export const kHistoryCap = 500;

type Stored = { items: HistoryEntry[] };

const kNoneMissing: ReadonlySet<string> = new Set();

/** `missing` without `file`: a new download saved it again. */
function present(missing: ReadonlySet<string>, file: string): ReadonlySet<string> {
  if (!missing.has(file)) return missing;
  const next = new Set(missing);
  next.delete(file);
  return next;
}

const ENTRY_CHECKS: Checks<HistoryEntry> = {
  id: isText,
  url: isText,
  file: isText,
  title: isText,
  artist: isText,
  thumbnail: isText,
  source: oneOf(SOURCES),
  quality: oneOf(QUALITIES),
  list: isText,
  at: isFiniteNumber,
};

/**
 * What a stored entry's row can do without: its tags, its source, its quality and its list. The id, the
 * link, the file and the time are what its actions and its place in the list stand on, so an entry
 * with any of those wrong is dropped.
 */
const ENTRY_DEFAULTS: Partial<HistoryEntry> = { title: '', artist: '', thumbnail: '', source: 'other', quality: 'best', list: '' };

/** A stored entry as the list keeps it, or null when it cannot be one; a missing title is the file's. */
function readEntry(stored: unknown): HistoryEntry | null {
  const entry = readRecord(stored, ENTRY_CHECKS, ENTRY_DEFAULTS);
  if (entry === null || entry.title !== '') return entry;
  return { ...entry, title: fileTitle(entry.file) };
}

// The stored entries as they are, but for those that cannot be read (the cap is applied by `add`).
const storage = guardedStorage<Stored>(VERSION, (state) => ({ items: readList(state.items, readEntry) }));

export const useHistoryStore = create<HistoryState>()(
  persist(
    (set) => ({
      items: [],
      missing: kNoneMissing,
      add: (entry) =>
        set((st) => ({
          items: [entry, ...st.items.filter((x) => x.file !== entry.file)].slice(0, kHistoryCap),
          missing: present(st.missing, entry.file),
        })),
      // Array sort is stable, so entries of equal time keep their order.
      restore: (entry) => set((st) => ({ items: [entry, ...st.items].sort((a, b) => b.at - a.at) })),
      remove: (id) => set((st) => ({ items: st.items.filter((x) => x.id !== id) })),
      clear: () => set({ items: [] }),
      setMissing: (files) =>
        set((st) => {
          const next = new Set(files);
          const same = next.size === st.missing.size && files.every((f) => st.missing.has(f));
          // An unchanged answer keeps the same set, so that no row redraws for it.
          return same ? {} : { missing: next.size === 0 ? kNoneMissing : next };
        }),
      markMissing: (file) => set((st) => (st.missing.has(file) ? {} : { missing: new Set([...st.missing, file]) })),
    }),
    {
      name: HISTORY_KEY,
      version: VERSION,
      storage,
      partialize: (st) => ({ items: st.items }),
    },
  ),
);
