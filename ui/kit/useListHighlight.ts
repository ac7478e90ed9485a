import { useLayoutEffect, useRef, useState, type RefObject } from 'react';

/** Room kept between a revealed option and the list's edge. */
const kRevealPad = 8;

/**
 * The highlighted option of a floating list. A keyboard move (and opening, which is one) scrolls
 * the highlight into view; hovering highlights without scrolling, so the list does not move under
 * the pointer.
 */
export function useListHighlight(listRef: RefObject<HTMLElement | null>, open: boolean) {
  const [active, setActive] = useState(0);
  const reveal = useRef(false);

  const move = (to: number) => {
    reveal.current = true;
    setActive(to);
  };

  useLayoutEffect(() => {
    const list = listRef.current;
    const item = list?.children[active] as HTMLElement | undefined;
    if (!open || !reveal.current || !list || !item) return;
    reveal.current = false;
    if (item.offsetTop - kRevealPad < list.scrollTop) {
      list.scrollTop = item.offsetTop - kRevealPad;
    } else if (item.offsetTop + item.offsetHeight + kRevealPad > list.scrollTop + list.clientHeight) {
      list.scrollTop = item.offsetTop + item.offsetHeight + kRevealPad - list.clientHeight;
    }
  }, [listRef, open, active]);

  return { active, move, hover: setActive };
}
