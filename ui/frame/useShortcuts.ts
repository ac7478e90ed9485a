import { useEffect } from 'react';
import { readClipboardText } from '../bridge';
import { handOverText, requestInputFocus } from '../stores/useInputStore';
import { setShortcutsOpen, showPage } from '../stores/useFrameStore';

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

interface Shortcut {
  /** Ctrl (or Command) held. */
  ctrl: boolean;
  /** Compared with the key in lower case. */
  keys: readonly string[];
  /** Not while keys type into a field. */
  outsideTyping: boolean;
  run: () => void;
}

/** Tried in this order; the first that matches wins. */
const kShortcuts: readonly Shortcut[] = [
  { ctrl: true, keys: ['1'], outsideTyping: false, run: () => showPage('download') },
  { ctrl: true, keys: ['2'], outsideTyping: false, run: () => showPage('history') },
  { ctrl: true, keys: ['3', ','], outsideTyping: false, run: () => showPage('settings') },
  { ctrl: true, keys: ['k'], outsideTyping: false, run: focusInput },
  { ctrl: false, keys: ['/'], outsideTyping: true, run: focusInput },
  { ctrl: false, keys: ['?'], outsideTyping: true, run: () => setShortcutsOpen(true) },
  { ctrl: true, keys: ['v'], outsideTyping: true, run: () => void pasteAnywhere() },
];

function onKeyDown(e: KeyboardEvent): void {
  if (e.isComposing) return;
  const ctrl = e.ctrlKey || e.metaKey;
  const key = e.key.toLowerCase();
  const typing = isTyping(e.target);
  const hit = kShortcuts.find(
    (s) => s.ctrl === ctrl && s.keys.includes(key) && !(s.outsideTyping && typing),
  );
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
