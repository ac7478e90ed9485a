import { create } from 'zustand';
import { showPage } from './useFrameStore';
import { asInputText } from '../lib/links';

/**
 * The download input: its draft text, kept here so it outlives the page's components, and focus
 * requests (Ctrl+K, "/") as a counter the input watches.
 */
interface InputState {
  text: string;
  focusSeq: number;
}

export const useInputStore = create<InputState>()(() => ({ text: '', focusSeq: 0 }));

/** What the user typed or chose: the input's text as it is. */
export function setInputText(text: string): void {
  useInputStore.setState({ text });
}

/**
 * Text pasted or dropped anywhere in the window: it replaces the input's text (two or more links
 * become a list) and the download page shows. An empty text leaves the input as it is.
 */
export function handOverText(text: string): void {
  if (text !== '') setInputText(asInputText(text));
  showPage('download');
}

/** Focuses the download input and selects its content. */
export function requestInputFocus(): void {
  useInputStore.setState((s) => ({ focusSeq: s.focusSeq + 1 }));
}
