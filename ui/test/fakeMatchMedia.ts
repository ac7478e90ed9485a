import { DARK_QUERY } from '../theme/colorScheme';

/**
 * A system colour preference for tests: installs `window.matchMedia` answering the dark query,
 * records its change listeners, and lets the test switch the preference.
 */
export function installFakeMatchMedia(dark: boolean) {
  const listeners = new Set<EventListener>();
  const system = {
    dark,
    listeners,
    setDark(value: boolean) {
      system.dark = value;
      for (const listener of [...listeners]) listener(new Event('change'));
    },
  };
  window.matchMedia = (query: string) =>
    ({
      media: query,
      get matches() {
        return query === DARK_QUERY && system.dark;
      },
      addEventListener: (_type: string, listener: EventListener) => listeners.add(listener),
      removeEventListener: (_type: string, listener: EventListener) => listeners.delete(listener),
    }) as unknown as MediaQueryList;
  return system;
}

export function removeFakeMatchMedia() {
  // jsdom has no matchMedia of its own.
  delete (window as { matchMedia?: unknown }).matchMedia;
}
