import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { useLayer } from './useLayer';

/**
 * While `open`, calls `onDismiss` on Escape (the box is the innermost layer, above any dialog it
 * sits in), when a pointer is pressed outside every element of `inside`, when the window is
 * resized, or when something outside them scrolls and moves the first of them, the anchor (a
 * floating box placed against the window would be left behind). A scroll event that finds the
 * anchor where it was at opening is one of a scroll made before: its event comes at the next
 * paint, which a busy machine may delay past the click that opened the box.
 */
export function useDismiss(
  open: boolean,
  inside: readonly RefObject<HTMLElement | null>[],
  onDismiss: () => void,
): void {
  useLayer(open, { onEscape: onDismiss });
  const latest = useRef({ inside, onDismiss });
  useLayoutEffect(() => {
    latest.current = { inside, onDismiss };
  });

  useEffect(() => {
    if (!open) return;
    const outside = (target: EventTarget | null) =>
      !latest.current.inside.some((r) => target instanceof Node && r.current?.contains(target));
    const onPointerDown = (e: Event) => {
      if (outside(e.target)) latest.current.onDismiss();
    };
    const where = (el: HTMLElement | null | undefined) => {
      const r = el?.getBoundingClientRect();
      return r ? `${r.left},${r.top}` : '';
    };
    const anchored = where(latest.current.inside[0]?.current);
    const onScroll = (e: Event) => {
      if (outside(e.target) && where(latest.current.inside[0]?.current) !== anchored) latest.current.onDismiss();
    };
    const onResize = () => latest.current.onDismiss();
    document.addEventListener('pointerdown', onPointerDown, true);
    window.addEventListener('scroll', onScroll, true);
    window.addEventListener('resize', onResize);
    return () => {
      document.removeEventListener('pointerdown', onPointerDown, true);
      window.removeEventListener('scroll', onScroll, true);
      window.removeEventListener('resize', onResize);
    };
  }, [open]);
}
