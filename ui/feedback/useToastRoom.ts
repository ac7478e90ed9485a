import { useLayoutEffect, type RefObject } from 'react';

/** The root's variable that holds the room, as a length ("0px" without toasts). */
export const kToastRoomVar = '--toast-room';
/** Space kept between the top toast and what a page scrolls above it. */
const kToastRoomGap = 8;

/**
 * Publishes the room the toast stack takes at the window's bottom, from its top edge down, while it
 * shows a toast: a page's bottom padding of that much lets its last rows scroll clear of the
 * toasts, so no row's buttons stay under them. Measured again whenever the toasts change and when
 * the window is resized (a narrow window lifts the stack and wraps longer texts).
 */
export function useToastRoom(stack: RefObject<HTMLElement | null>, toasts: readonly unknown[]): void {
  useLayoutEffect(() => {
    const root = document.documentElement.style;
    const publish = () => {
      const el = stack.current;
      const top = el && toasts.length > 0 ? el.getBoundingClientRect().top : window.innerHeight;
      const room = top < window.innerHeight ? Math.ceil(window.innerHeight - top) + kToastRoomGap : 0;
      root.setProperty(kToastRoomVar, `${room}px`);
    };
    publish();
    window.addEventListener('resize', publish);
    return () => window.removeEventListener('resize', publish);
  }, [stack, toasts]);

  useLayoutEffect(
    () => () => {
      document.documentElement.style.removeProperty(kToastRoomVar);
    },
    [],
  );
}
