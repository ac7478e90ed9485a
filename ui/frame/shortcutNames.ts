/**
 * The window's shortcuts by name. The keyboard handler (`useShortcuts.ts`) and the shortcuts dialog
 * key their tables by it, so a shortcut cannot be bound without a row or shown without a binding.
 */
export const SHORTCUT_NAMES = ['focus', 'paste', 'add', 'nav', 'settings', 'help', 'close'] as const;
export type ShortcutName = (typeof SHORTCUT_NAMES)[number];
