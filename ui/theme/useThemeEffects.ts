import { useLayoutEffect } from 'react';
import { useSettingsStore } from '../settings/useSettingsStore';
import { applyColorScheme, DARK_QUERY } from './colorScheme';
import { applyFont } from './fonts';

/** Colours from `seed` and `mode`; in "auto" the system's light/dark changes re-colour at once. */
function useColorScheme() {
  const seed = useSettingsStore((st) => st.s.seed);
  const mode = useSettingsStore((st) => st.s.mode);
  // Layout effects run before the browser paints, so the first frame is already coloured.
  useLayoutEffect(() => {
    applyColorScheme(seed, mode);
    if (mode !== 'auto' || typeof window.matchMedia !== 'function') return;
    const query = window.matchMedia(DARK_QUERY);
    const follow = () => applyColorScheme(seed, mode);
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, [seed, mode]);
}

function useFont() {
  const font = useSettingsStore((st) => st.s.font);
  const fontSize = useSettingsStore((st) => st.s.fontSize);
  useLayoutEffect(() => applyFont(font, fontSize), [font, fontSize]);
}

/** Keeps the document root's colours, font and text size in step with the settings; call once at the root. */
export function useThemeEffects(): void {
  useColorScheme();
  useFont();
}
