import { useLayoutEffect, type RefObject } from 'react';
import { scrollParent } from '../../lib/scrollParent';

/** Room below the bar for a focus ring (3 px drawn 2 px outside its control), so the ring shows too. */
export const kFocusRingRoom = 8;

/**
 * Gives the page area's scroller a top scroll padding as tall as the sticky bar plus the ring's
 * room, so a control that takes the focus under the bar is scrolled out from under it. The padding
 * follows the bar's height and is removed when the bar goes.
 */
export function useStickyBarPadding(bar: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    const el = bar.current;
    const scroller = el ? scrollParent(el) : null;
    if (!el || !scroller) return;
    const apply = () => {
      scroller.style.scrollPaddingTop = `${el.offsetHeight + kFocusRingRoom}px`;
    };
    apply();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(apply);
    observer?.observe(el);
    return () => {
      observer?.disconnect();
      scroller.style.scrollPaddingTop = '';
    };
  }, [bar]);
}
