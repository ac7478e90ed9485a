import { useEffect, useEffectEvent } from 'react';

export interface LayerKeys {
  /** Escape while this is the innermost open layer. The key goes no further. */
  onEscape: () => void;
  /** Tab while this is the innermost open layer that keeps the focus inside itself (a modal). */
  onTab?: (e: KeyboardEvent) => void;
}

interface Layer {
  escape: () => void;
  tab: ((e: KeyboardEvent) => void) | null;
}

/** Open layers over the page (floating lists, dialogs, side sheets), innermost last. */
const layers: Layer[] = [];

// On the window in the capture phase, so the innermost layer sees these keys before anything on
// the page does, its own element's handlers included.
function onKeyDown(e: KeyboardEvent) {
  if (e.key === 'Escape' && !e.isComposing) {
    const top = layers[layers.length - 1];
    if (!top) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    top.escape();
  } else if (e.key === 'Tab') {
    layers.findLast((layer) => layer.tab !== null)?.tab?.(e);
  }
}

/**
 * Registers an open layer for as long as `open` holds. Layers stack in the order they open, so a
 * list opened inside a dialog lies above it: Escape closes the list, and the next Escape the dialog.
 */
export function useLayer(open: boolean, keys: LayerKeys): void {
  const escape = useEffectEvent(() => keys.onEscape());
  const tab = useEffectEvent((e: KeyboardEvent) => keys.onTab?.(e));
  const trapsTab = keys.onTab !== undefined;

  useEffect(() => {
    if (!open) return;
    const layer: Layer = { escape: () => escape(), tab: trapsTab ? (e) => tab(e) : null };
    if (layers.length === 0) window.addEventListener('keydown', onKeyDown, true);
    layers.push(layer);
    return () => {
      layers.splice(layers.indexOf(layer), 1);
      if (layers.length === 0) window.removeEventListener('keydown', onKeyDown, true);
    };
  }, [open, trapsTab]);
}
