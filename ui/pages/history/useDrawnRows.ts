import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { scrollParent } from '../../lib/scrollParent';

/**
 * Rows drawn at once with the page's opening and with each search: about two screens of a tall
 * window. Only these rise into place.
 */
export const kFirstRows = 16;

/** Rows added each time the end of the drawn ones comes within a screen of the view. */
export const kMoreRows = 16;

/**
 * How many of the `shown` rows are drawn: the first ones at once, and more each time `more` is
 * called, up to all of them. A new search text starts again from the first rows, so a keystroke
 * never draws more than those, however far the list was scrolled before.
 */
export function useDrawnRows(text: string, shown: number): [drawn: number, more: () => void] {
  const [state, setState] = useState({ text, drawn: kFirstRows });
  // `more` stays one function for the page's life, so that the watch is not renewed per keystroke.
  const textRef = useRef(text);
  useLayoutEffect(() => {
    textRef.current = text;
  }, [text]);
  const more = useCallback(() => {
    const now = textRef.current;
    setState((s) => ({ text: now, drawn: (s.text === now ? s.drawn : kFirstRows) + kMoreRows }));
  }, []);
  const drawn = state.text === text ? state.drawn : kFirstRows;
  return [Math.min(drawn, shown), more];
}

/**
 * Calls `onNear` while `end` (an element after the drawn rows) is within one height of the page
 * area below its view: as the user scrolls down, or tabs to the last drawn row. `drawn` renews the
 * watch after each addition, so that an end still near after one (a tall window) asks again.
 */
export function useNearEnd(end: HTMLElement | null, drawn: number, onNear: () => void): void {
  useEffect(() => {
    const el = end;
    if (!el || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => entries.some((e) => e.isIntersecting) && onNear(), {
      root: scrollParent(el),
      rootMargin: '0px 0px 100% 0px',
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, [end, drawn, onNear]);
}
