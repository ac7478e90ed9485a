import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';

/** Room kept beside the highlighted tab when the strip moves: as wide as the fade at its ends (SectionTabs.css). */
export const kPeek = 48;

/** Which ends of a horizontal strip have tabs scrolled out of view. */
export type HiddenEnds = { start: boolean; end: boolean };

/** The ends of `strip` that hide content, with a pixel of slack for fractional widths. */
export function hiddenEnds(strip: { scrollLeft: number; scrollWidth: number; clientWidth: number }): HiddenEnds {
  const left = Math.abs(strip.scrollLeft);
  return { start: left > 1, end: left + strip.clientWidth < strip.scrollWidth - 1 };
}

/**
 * The left edge the strip scrolls to so the tab is wholly in view with `kPeek` pixels to spare on
 * the side it came from; the current edge when it already is. Offsets are the strip's own.
 */
export function revealLeft(
  strip: { scrollLeft: number; clientWidth: number; scrollWidth: number },
  tab: { offsetLeft: number; offsetWidth: number },
): number {
  const max = Math.max(0, strip.scrollWidth - strip.clientWidth);
  const clamp = (x: number) => Math.min(max, Math.max(0, x));
  if (tab.offsetLeft - kPeek < strip.scrollLeft) return clamp(tab.offsetLeft - kPeek);
  const right = tab.offsetLeft + tab.offsetWidth + kPeek;
  if (right > strip.scrollLeft + strip.clientWidth) return clamp(right - strip.clientWidth);
  return strip.scrollLeft;
}

/** Scrolls the strip so its tab at `index` is in view, gliding unless motion is to be reduced. */
function reveal(el: HTMLElement, index: number, glide: boolean): void {
  const tab = el.children[index];
  if (!(tab instanceof HTMLElement)) return;
  const left = revealLeft(el, tab);
  if (left === el.scrollLeft) return;
  const reduced = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
  el.scrollTo({ left, behavior: glide && !reduced ? 'smooth' : 'auto' });
}

/**
 * Keeps the tab at `index` of a horizontally scrolling strip (tabs as its children, the strip
 * positioned) in view when it changes and when the strip is resized, and reports which ends of the
 * strip hide tabs, for a fade that says there are more.
 */
export function useTabInView(strip: RefObject<HTMLElement | null>, index: number): HiddenEnds {
  const [ends, setEnds] = useState<HiddenEnds>({ start: false, end: false });
  const current = useRef(index);
  current.current = index;

  // After every render: a change of language changes the tabs' widths without resizing the strip.
  useLayoutEffect(() => {
    const el = strip.current;
    if (!el) return;
    const update = () =>
      setEnds((old) => {
        const now = hiddenEnds(el);
        return now.start === old.start && now.end === old.end ? old : now;
      });
    update();
    const onResize = () => {
      reveal(el, current.current, false);
      update();
    };
    el.addEventListener('scroll', update, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(onResize);
    observer?.observe(el);
    return () => {
      el.removeEventListener('scroll', update);
      observer?.disconnect();
    };
  });

  useEffect(() => {
    if (strip.current) reveal(strip.current, index, true);
  }, [strip, index]);

  return ends;
}
