import { useEffect, useRef, useState } from 'react';
import { invoke } from '../../bridge';
import { toast } from '../../feedback/useToastStore';
import { WINDOW_MODES, type WindowMode } from '../../wire';

export type { WindowMode };

const isWindowMode = (v: unknown): v is WindowMode => (WINDOW_MODES as readonly unknown[]).includes(v);

/**
 * How the window opens, as the backend keeps it. Shows "remember" until the backend answers; a
 * choice shows at once and goes back when the backend refuses it, with the refusal as a toast.
 */
export function useWindowMode(): [WindowMode, (mode: WindowMode) => void] {
  const [mode, setMode] = useState<WindowMode>('remember');
  // A choice made before the first answer arrives wins over that answer.
  const chosen = useRef(false);

  useEffect(() => {
    invoke('get_window_mode').then(
      (answer) => {
        if (!chosen.current && isWindowMode(answer)) setMode(answer);
      },
      () => {},
    );
  }, []);

  const choose = (next: WindowMode) => {
    if (next === mode) return;
    const previous = mode;
    chosen.current = true;
    setMode(next);
    invoke('set_window_mode', { mode: next }).catch((err: unknown) => {
      // A later choice that is still on its way decides by itself.
      setMode((now) => (now === next ? previous : now));
      toast.failure(err);
    });
  };

  return [mode, choose];
}
