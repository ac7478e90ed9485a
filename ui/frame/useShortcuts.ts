import { useEffect } from 'react';
import { readClipboardText } from '../bridge';
import { handOverText, requestInputFocus } from '../stores/useInputStore';
import { setShortcutsOpen, showPage } from '../stores/useFrameStore';
import type { ShortcutName } from './shortcutNames';

/** Whether a key event comes from a place where keys type text. */
export function isTyping(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) return true;
  return target.isContentEditable || target.closest('[contenteditable]:not([contenteditable="false"])') !== null;
}

/** Ctrl+V outside a text field: the clipboard goes to the download input; an empty one does nothing. */
async function pasteAnywhere(): Promise<void> {
  const text = (await readClipboardText()).trim();
  if (text !== '') handOverText(text);
}

function focusInput(): void {
  showPage('download');
  requestInputFocus();
}

interface Binding {
  /** Ctrl (or Command) held. */
  ctrl: boolean;
  /** Compared with the key in lower case. */
  key: string;
  /** Not while keys type into a field. */
  outsideTyping: boolean;
  run: () => void;
}

/** The keys of each shortcut; no two bindings share a key. Enter and Escape belong to the input and the dialogs. */
const kBindings: Readonly<Record<ShortcutName, readonly Binding[]>> = {
  focus: [
    { ctrl: true, key: 'k', outsideTyping: false, run: focusInput },
    { ctrl: false, key: '/', outsideTyping: true, run: focusInput },
  ],
  paste: [{ ctrl: true, key: 'v', outsideTyping: true, run: () => void pasteAnywhere() }],
  add: [],
  nav: [
    { ctrl: true, key: '1', outsideTyping: false, run: () => showPage('download') },
    { ctrl: true, key: '2', outsideTyping: false, run: () => showPage('history') },
    { ctrl: true, key: '3', outsideTyping: false, run: () => showPage('settings') },
  ],
  settings: [{ ctrl: true, key: ',', outsideTyping: false, run: () => showPage('settings') }],
  help: [{ ctrl: false, key: '?', outsideTyping: true, run: () => setShortcutsOpen(true) }],
  close: [],
};
const kAllBindings = Object.values(kBindings).flat();

function onKeyDown(e: KeyboardEvent): void {
  if (e.isComposing) return;
  const ctrl = e.ctrlKey || e.metaKey;
  const key = e.key.toLowerCase();
  const typing = isTyping(e.target);
  const hit = kAllBindings.find((b) => b.ctrl === ctrl && b.key === key && !(b.outsideTyping && typing));
  if (!hit) return;
  e.preventDefault();
  hit.run();
}

/** The window's keyboard shortcuts, for the life of the root. */
export function useShortcuts(): void {
  useEffect(() => {
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
