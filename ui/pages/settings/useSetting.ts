import { useSettingsStore, type Settings } from '../../settings/useSettingsStore';

/** One field of the settings record and its writer, which stores the new value at once. */
export function useSetting<K extends keyof Settings>(key: K): [Settings[K], (value: Settings[K]) => void] {
  const value = useSettingsStore((st) => st.s[key]) as Settings[K];
  const set = useSettingsStore((st) => st.set);
  return [value, (next) => set({ [key]: next } as Partial<Settings>)];
}
