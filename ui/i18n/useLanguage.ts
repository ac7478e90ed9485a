import { useEffect, useSyncExternalStore } from 'react';
import { useSettingsStore } from '../settings/useSettingsStore';
import { currentLanguage, type Language } from './t';

/** One listener for the whole page: the web view's preferred languages changed. */
const preferredChanges = {
  count: 0,
  subscribers: new Set<() => void>(),
};
window.addEventListener('languagechange', () => {
  preferredChanges.count += 1;
  for (const cb of [...preferredChanges.subscribers]) cb();
});
function subscribePreferred(cb: () => void): () => void {
  preferredChanges.subscribers.add(cb);
  return () => preferredChanges.subscribers.delete(cb);
}

/**
 * The language in effect. Every component that shows dictionary texts calls it, so it re-renders
 * (memoised or not) when the setting changes or, for "auto", when the preferred languages do.
 */
export function useLanguage(): Language {
  useSettingsStore((st) => st.s.lang);
  useSyncExternalStore(subscribePreferred, () => preferredChanges.count);
  return currentLanguage();
}

/** Keeps the document's lang attribute on the language in effect; the root calls it once. */
export function useDocumentLanguage(): void {
  const language = useLanguage();
  useEffect(() => {
    document.documentElement.lang = language;
  }, [language]);
}
