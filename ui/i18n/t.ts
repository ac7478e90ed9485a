import en from './en.json';
import vi from './vi.json';
import { useSettingsStore } from '../settings/useSettingsStore';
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

/** A failure as the user reads it: a sentence, and the tool's own words behind it ("" when there are none). */
export interface FailureParts {
  text: string;
  detail: string;
}

/**
 * A message from the backend, or any rejection value, as a sentence and a detail. "@code|rest" is
 * the text of "e.code": with "{d}", the rest goes into the sentence (an inner "@code…" as its own
 * sentence, whose detail stays the detail); without "{d}", the rest is the detail (an inner code's
 * detail, else its sentence). An unknown code shows its rest, or the code; anything without a
 * leading "@" is shown as it is.
 */
export function failureParts(message: unknown): FailureParts {
  const s = failureText(message);
  if (!s.startsWith('@')) return { text: s, detail: '' };
  const bar = s.indexOf('|');
  const code = bar < 0 ? s.slice(1) : s.slice(1, bar);
  const rest = bar < 0 ? '' : s.slice(bar + 1);
  const sentence = lookup(`e.${code}`);
  if (sentence === undefined) return { text: rest !== '' ? rest : code, detail: '' };
  const hole = sentence.includes('{d}');
  if (rest.startsWith('@')) {
    const inner = failureParts(rest);
    if (!hole) return { text: sentence, detail: inner.detail || inner.text };
    return { text: sentence.replace('{d}', () => inner.text), detail: inner.detail };
  }
  if (!hole) return { text: sentence, detail: rest };
  return { text: sentence.replace('{d}', () => rest), detail: '' };
}

/** The sentence of a message from the backend, or of any rejection value (see `failureParts`). */
export function tr(message: unknown): string {
  return failureParts(message).text;
}
