import { useEffect, type PointerEvent, type RefObject } from 'react';
import { useLayer } from '../kit/useLayer';

/** Delay before the first focus, so the panel is in the document and has started to appear. */
export const kFirstFocusMs = 60;

const kTabbable =
  'button, input:not([type="hidden"]), select, textarea, a[href], [tabindex]:not([tabindex="-1"])';

/** Elements of `panel` that Tab may reach, in document order. */
export function tabbables(panel: HTMLElement): HTMLElement[] {
  return Array.from(panel.querySelectorAll<HTMLElement>(kTabbable)).filter(
    (el) => !el.matches(':disabled') && el.getAttribute('tabindex') !== '-1',
  );
}

/**
 * Focuses `target` with the focus ring drawn whatever opened the layer: after a mouse press the
 * browser's :focus-visible would leave a focus given by script bare. The ring goes with the focus.
 */
function focusWithRing(target: HTMLElement) {
  target.setAttribute('data-focus-ring', '');
  target.addEventListener('blur', () => target.removeAttribute('data-focus-ring'), { once: true });
  target.focus();
}

function focusFirst(panel: HTMLElement) {
  if (panel.contains(document.activeElement)) return;
  const target =
    panel.querySelector<HTMLElement>('[data-autofocus]') ??
    tabbables(panel).find((el) => el.tagName === 'BUTTON') ??
    panel;
  if (target.dataset.autofocus === 'ring') focusWithRing(target);
  else target.focus();
}

/** Wraps Tab at the ends of the panel; between them the browser moves focus itself. */
function trapTab(e: KeyboardEvent, panel: HTMLElement) {
  const items = tabbables(panel);
  const first = items[0];
  const last = items[items.length - 1];
  const active = document.activeElement;
  const outside = !panel.contains(active);
  if (!first || !last) {
    e.preventDefault();
    panel.focus();
  } else if (e.shiftKey && (outside || active === first || active === panel)) {
    e.preventDefault();
    last.focus();
  } else if (!e.shiftKey && (outside || active === last)) {
    e.preventDefault();
    first.focus();
  }
}

/**
 * Modal behaviour of a dialog or sheet while `open`: first focus after a short delay, Tab kept
 * inside `panelRef`, Escape closes (and goes no further), and focus goes back to the element that
 * had it before opening. Returns the handler for pointer presses on the backdrop.
 */
export function useModal(open: boolean, panelRef: RefObject<HTMLElement | null>, onClose: () => void) {
  // Escape reaches this modal only when no list or inner dialog lies above it.
  useLayer(open, {
    onEscape: onClose,
    onTab: (e) => {
      if (panelRef.current) trapTab(e, panelRef.current);
    },
  });

  useEffect(() => {
    if (!open) return;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const focusTimer = setTimeout(() => {
      if (panelRef.current) focusFirst(panelRef.current);
    }, kFirstFocusMs);
    return () => {
      clearTimeout(focusTimer);
      if (opener?.isConnected) opener.focus();
    };
  }, [open, panelRef]);

  return {
    /** Closes on a press on the backdrop itself, not on anything inside the panel. */
    onBackdropPointerDown(e: PointerEvent<HTMLElement>) {
      if (open && e.target === e.currentTarget) onClose();
    },
  };
}
