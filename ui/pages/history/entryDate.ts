import type { Language } from '../../i18n/t';

const formats = new Map<Language, Intl.DateTimeFormat>();

/**
 * When an entry was made, as a local date and time in the language's locale (medium date, short
 * time). One formatter per language: a page of 200 rows would otherwise build 200.
 */
export function entryDate(at: number, lang: Language): string {
  let format = formats.get(lang);
  if (!format) {
    format = new Intl.DateTimeFormat(lang === 'vi' ? 'vi-VN' : 'en-US', { dateStyle: 'medium', timeStyle: 'short' });
    formats.set(lang, format);
  }
  return format.format(at);
}
