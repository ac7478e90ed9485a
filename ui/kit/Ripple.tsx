import { useCallback, useRef, useState, type PointerEvent, type ReactNode } from 'react';
import './Ripple.css';

type Wave = { id: number; x: number; y: number; size: number };

/**
 * Press ripple for a control: `start` goes into the control's pointer-down handler and `layer`
 * among its children (the control needs `position: relative`). A primary-button press on an
 * enabled control grows a circle of twice the control's larger side from the pointer.
 */
export function useRipple(): { start: (e: PointerEvent<HTMLElement>) => void; layer: ReactNode } {
  const [waves, setWaves] = useState<Wave[]>([]);
  const nextId = useRef(0);

  const start = useCallback((e: PointerEvent<HTMLElement>) => {
    const el = e.currentTarget;
    if (e.button !== 0 || e.isPrimary === false) return;
    if (el.matches(':disabled, [aria-disabled="true"]')) return;
    const r = el.getBoundingClientRect();
    const wave = {
      id: nextId.current++,
      x: e.clientX - r.left,
      y: e.clientY - r.top,
      size: 2 * Math.max(r.width, r.height),
    };
    setWaves((ws) => [...ws, wave]);
  }, []);

  const layer = (
    <span className="ripple-layer" aria-hidden="true">
      {waves.map((w) => (
        <span
          key={w.id}
          className="ripple"
          style={{ left: w.x - w.size / 2, top: w.y - w.size / 2, width: w.size, height: w.size }}
          onAnimationEnd={() => setWaves((ws) => ws.filter((o) => o.id !== w.id))}
        />
      ))}
    </span>
  );
  return { start, layer };
}
