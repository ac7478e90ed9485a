import { useEffect, useState } from 'react';
import { useSettingsStore } from '../stores/useSettingsStore';
import { currentLanguage, type Language } from './t';

/**
 * The language in effect, kept on the document's lang attribute. Follows the setting and, for
 * "auto", the web view's preferred languages; the component using it re-renders on a change.
 */
export function useLanguage(): Language {
  // Subscribed so that a change of either re-renders; the language itself is derived below.
  useSettingsStore((st) => st.s.lang);
  const [, setPreferredChanges] = useState(0);
  useEffect(() => {
    const onChange = () => setPreferredChanges((n) => n + 1);
    window.addEventListener('languagechange', onChange);
    return () => window.removeEventListener('languagechange', onChange);
  }, []);
  const language = currentLanguage();
  useEffect(() => {
    document.documentElement.lang = language;
  }, [language]);
  return language;
}
