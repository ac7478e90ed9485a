import { create } from 'zustand';
import { persist, type PersistStorage, type StorageValue } from 'zustand/middleware';

/** Every user choice of the interface. Field names are also the stored keys. */
export interface Settings {
  seed: string;
  mode: 'auto' | 'light' | 'dark';
  lang: 'auto' | 'en' | 'vi';
  font: 'system' | 'roboto' | 'inter' | 'bevietnam' | 'nunito';
  fontSize: 'small' | 'medium' | 'large';
  quality: 'best' | '320' | '256' | '192' | '128';
  outDir: string;
  crop: boolean;
  nameTpl: 'artist-title' | 'title' | 'title-artist' | 'artist-album-title';
  artistFolder: boolean;
  dup: 'rename' | 'skip' | 'overwrite';
  parallel: 1 | 2 | 3 | 4;
  speed: '' | '500K' | '1M' | '2M' | '5M';
  cookies: '' | 'chrome' | 'edge' | 'firefox' | 'brave' | 'opera';
  proxy: string;
  notify: boolean;
  checkUpdates: boolean;
  clipWatch: boolean;
}

export const DEFAULT_SETTINGS: Settings = {
  seed: '#4CAF50',
  mode: 'auto',
  lang: 'auto',
  font: 'system',
  fontSize: 'medium',
  quality: 'best',
  outDir: '',
  crop: true,
  nameTpl: 'artist-title',
  artistFolder: false,
  dup: 'rename',
  parallel: 2,
  speed: '',
  cookies: '',
  proxy: '',
  notify: true,
  checkUpdates: true,
  clipWatch: true,
};

export const SETTINGS_KEY = 'tunelift.settings.v5';
const VERSION = 1;

interface SettingsState {
  /** The record; members a newer or older version stored are kept beside the known ones. */
  s: Settings & Record<string, unknown>;
  set: (partial: Partial<Settings>) => void;
  /** Back to the defaults, keeping the save folder. */
  reset: () => void;
}

type Stored = { s: SettingsState['s'] };

/**
 * Local storage, read as a whole: a value that is not JSON or has another version is not used
 * (and left as it is until the next change overwrites it); one that cannot be read or written
 * leaves the record in memory.
 */
const storage: PersistStorage<Stored> = {
  getItem: (name) => {
    try {
      const text = localStorage.getItem(name);
      if (text === null) return null;
      const value = JSON.parse(text) as StorageValue<Stored>;
      return value && value.version === VERSION && value.state && typeof value.state.s === 'object' ? value : null;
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

export const useSettingsStore = create<SettingsState>()(
  persist(
    (set) => ({
      s: { ...DEFAULT_SETTINGS },
      set: (partial) => set((st) => ({ s: { ...st.s, ...partial } })),
      reset: () => set((st) => ({ s: { ...DEFAULT_SETTINGS, outDir: st.s.outDir } })),
    }),
    {
      name: SETTINGS_KEY,
      version: VERSION,
      storage,
      partialize: (st) => ({ s: st.s }),
      // Stored members laid over the defaults: older records gain new fields.
      merge: (persisted, current) => ({
        ...current,
        s: { ...DEFAULT_SETTINGS, ...((persisted as Stored | undefined)?.s ?? {}) },
      }),
    },
  ),
);
