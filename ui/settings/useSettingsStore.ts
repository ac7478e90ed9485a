import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { DUP_POLICIES, NAME_TEMPLATES, QUALITIES, type DupPolicy, type NameTemplate, type Quality } from '../wire';
import { guardedStorage } from './guardedStorage';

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
  dup: 'rename',
  parallel: 2,
  speed: '',
  cookies: '',
  proxy: '',
  notify: true,
  checkUpdates: true,
  clipWatch: true,
};

/** The choices the backend accepts for a download; a stored value outside them goes back to its default. */
const DOWNLOAD_CHOICES: { [K in 'quality' | 'nameTpl' | 'dup']: readonly Settings[K][] } = {
  quality: QUALITIES,
  nameTpl: NAME_TEMPLATES,
  dup: DUP_POLICIES,
};

/** The stored record over the defaults, without a download choice the backend would refuse. */
function fromStored(stored: Record<string, unknown>): SettingsState['s'] {
  const s: Record<string, unknown> = { ...DEFAULT_SETTINGS, ...stored };
  for (const [key, choices] of Object.entries(DOWNLOAD_CHOICES)) {
    if (!(choices as readonly unknown[]).includes(s[key])) s[key] = DEFAULT_SETTINGS[key as keyof Settings];
  }
  return s as SettingsState['s'];
}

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

const storage = guardedStorage<Stored>(VERSION, (state) => typeof state.s === 'object' && state.s !== null);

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
        s: fromStored((persisted as Stored | undefined)?.s ?? {}),
      }),
    },
  ),
);
