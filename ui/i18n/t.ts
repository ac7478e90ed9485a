import en from './en.json';
import vi from './vi.json';
import { useSettingsStore } from '../stores/useSettingsStore';
import { failureText } from '../lib/failureText';

export type Dict = Record<string, string>;
export type Language = 'en' | 'vi';

const dictionaries: Record<Language, Dict> = { en, vi };

/** "auto" follows the first preferred language that is Vietnamese or English; English otherwise. */
export function resolveLanguage(lang: string, preferred: readonly string[]): Language {
  if (lang === 'en' || lang === 'vi') return lang;
  for (const entry of preferred) {
    const l = entry.toLowerCase();
    if (l.startsWith('vi')) return 'vi';
    if (l.startsWith('en')) return 'en';
  }
  return 'en';
}

/** The language now, from the setting and the web view's preferred languages. */
export function currentLanguage(): Language {
  const preferred = navigator.languages?.length ? navigator.languages : [navigator.language ?? 'en'];
  return resolveLanguage(useSettingsStore.getState().s.lang, preferred);
}

function lookup(key: string): string | undefined {
  return dictionaries[currentLanguage()][key] ?? dictionaries.en[key];
}

/**
 * Text for `key` (English when the current language lacks it, the key itself when both do). With
 * values, every "{name}" becomes its value as text, or nothing when the value is missing.
 */
export function t(key: string, vars?: Record<string, unknown>): string {
  const text = lookup(key) ?? key;
  if (!vars) return text;
  return text.replace(/\{(\w+)\}/g, (_, name: string) => {
    const value = vars[name];
    return value === undefined || value === null ? '' : String(value);
  });
}

/**
 * Display text for a message from the backend, or for any rejection value. "@code|detail" is the text of "e.code" with the
 * detail inserted literally for "{d}"; an unknown code shows its detail, or the code; anything
 * without a leading "@" is shown as it is.
 */
export function tr(message: unknown): string {
  const s = failureText(message);
  if (!s.startsWith('@')) return s;
  const bar = s.indexOf('|');
  const code = bar < 0 ? s.slice(1) : s.slice(1, bar);
  const detail = bar < 0 ? '' : s.slice(bar + 1);
  const text = lookup(`e.${code}`);
  if (text === undefined) return detail !== '' ? detail : code;
  return text.replace('{d}', () => detail);
}
