import { useEffect, useState } from 'react';

export interface Presence {
  /** In the document: while open and during the closing animation. */
  mounted: boolean;
  /** In its visible state; false for the first two frames so the opening transition has a start. */
  shown: boolean;
}

/** Mount and show state of an overlay that animates in on `open` and unmounts `exitMs` after closing. */
export function usePresence(open: boolean, exitMs: number): Presence {
  const [mounted, setMounted] = useState(open);
  const [shown, setShown] = useState(false);

  useEffect(() => {
    if (open) {
      setMounted(true);
      // Two frames: the first paints the starting state, the second may move to the end state.
      let inner = 0;
      const outer = requestAnimationFrame(() => {
        inner = requestAnimationFrame(() => setShown(true));
      });
      return () => {
        cancelAnimationFrame(outer);
        cancelAnimationFrame(inner);
      };
    }
    setShown(false);
    const timer = setTimeout(() => setMounted(false), exitMs);
    return () => clearTimeout(timer);
  }, [open, exitMs]);

  return { mounted: open || mounted, shown: open && shown };
}
