import { create } from 'zustand';

/**
 * The download input's hand-over: text pasted or dropped anywhere in the window, and focus
 * requests (Ctrl+K, "/"). The download page watches both counters; the frame switches to the
 * download page when `textSeq` changes.
 */
interface InputHandOver {
  text: string;
  textSeq: number;
  focusSeq: number;
}

export const useInputStore = create<InputHandOver>()(() => ({ text: '', textSeq: 0, focusSeq: 0 }));

/** Puts a text into the download input (it replaces the input's content when it is not empty). */
export function handOverText(text: string): void {
  useInputStore.setState((s) => ({ text, textSeq: s.textSeq + 1 }));
}

/** Focuses the download input and selects its content. */
export function requestInputFocus(): void {
  useInputStore.setState((s) => ({ focusSeq: s.focusSeq + 1 }));
}
