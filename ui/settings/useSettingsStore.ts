import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { DUP_POLICIES, NAME_TEMPLATES, QUALITIES, type DupPolicy, type NameTemplate, type Quality } from '../wire';
import { guardedStorage } from './guardedStorage';
import { isFlag, isText, oneOf, readRecord, type Checks } from './storedMembers';

/** Every user choice of the interface. Field names are also the stored keys. */
export interface Settings {
  seed: string;
  mode: 'auto' | 'light' | 'dark';
  lang: 'auto' | 'en' | 'vi';
  font: 'system' | 'roboto' | 'inter' | 'bevietnam' | 'nunito';
  fontSize: 'small' | 'medium' | 'large';
  quality: Quality;
  outDir: string;
  crop: boolean;
  nameTpl: NameTemplate;
  artistFolder: boolean;
  /** One folder per album (<artist>/<album>) or playlist (<name>) for the tracks picked from one. */
  listFolder: boolean;
  /** ID3v2.4 tags (UTF-8) for players that want them; 2.3 otherwise. */
  id3v24: boolean;
  /** Synced lyrics from LRCLIB into the tags. */
  lyrics: boolean;
  dup: DupPolicy;
  parallel: 1 | 2 | 3 | 4;
  speed: '' | '500K' | '1M' | '2M' | '5M';
  cookies: '' | 'chrome' | 'edge' | 'firefox' | 'brave' | 'opera' | 'chromium';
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
  listFolder: false,
  id3v24: false,
  lyrics: true,
  dup: 'rename',
  parallel: 2,
  speed: '',
  cookies: '',
  proxy: '',
  notify: true,
  checkUpdates: true,
  clipWatch: true,
};

const isSeed = (v: unknown): v is string => typeof v === 'string' && /^#[0-9a-fA-F]{6}$/.test(v);

/**
 * What each stored member must be to be used; one that is not goes back to its default alone. The
 * download choices are those the backend accepts.
 */
const SETTINGS_CHECKS: Checks<Settings> = {
  seed: isSeed,
  mode: oneOf<Settings['mode']>(['auto', 'light', 'dark']),
  lang: oneOf<Settings['lang']>(['auto', 'en', 'vi']),
  font: oneOf<Settings['font']>(['system', 'roboto', 'inter', 'bevietnam', 'nunito']),
  fontSize: oneOf<Settings['fontSize']>(['small', 'medium', 'large']),
  quality: oneOf(QUALITIES),
  outDir: isText,
  crop: isFlag,
  nameTpl: oneOf(NAME_TEMPLATES),
  artistFolder: isFlag,
  listFolder: isFlag,
  id3v24: isFlag,
  lyrics: isFlag,
  dup: oneOf(DUP_POLICIES),
  parallel: oneOf<Settings['parallel']>([1, 2, 3, 4]),
  speed: oneOf<Settings['speed']>(['', '500K', '1M', '2M', '5M']),
  cookies: oneOf<Settings['cookies']>(['', 'chrome', 'edge', 'firefox', 'brave', 'opera', 'chromium']),
  proxy: isText,
  notify: isFlag,
  checkUpdates: isFlag,
  clipWatch: isFlag,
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

// The stored members laid over the defaults: older records gain new fields.
const storage = guardedStorage<Stored>(VERSION, (state) => ({ s: readRecord(state.s, SETTINGS_CHECKS, DEFAULT_SETTINGS) }));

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
      merge: (persisted, current) => ({ ...current, s: (persisted as Stored | undefined)?.s ?? { ...DEFAULT_SETTINGS } }),
    },
  ),
);
