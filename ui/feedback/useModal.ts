import { useEffect, useEffectEvent, type PointerEvent, type RefObject } from 'react';

/** Delay before the first focus, so the panel is in the document and has started to appear. */
export const kFirstFocusMs = 60;

const kTabbable =
  'button, input:not([type="hidden"]), select, textarea, a[href], [tabindex]:not([tabindex="-1"])';

/** Open modals, the topmost last: only the topmost answers keys. */
const openModals: object[] = [];

/** Elements of `panel` that Tab may reach, in document order. */
export function tabbables(panel: HTMLElement): HTMLElement[] {
  return Array.from(panel.querySelectorAll<HTMLElement>(kTabbable)).filter(
    (el) => !el.matches(':disabled') && el.getAttribute('tabindex') !== '-1',
  );
}

function focusFirst(panel: HTMLElement) {
  if (panel.contains(document.activeElement)) return;
  const target =
    panel.querySelector<HTMLElement>('[data-autofocus]') ??
    tabbables(panel).find((el) => el.tagName === 'BUTTON') ??
    panel;
  target.focus();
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
  const closeFromKey = useEffectEvent(onClose);

  useEffect(() => {
    if (!open) return;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const token = {};
    openModals.push(token);

    const focusTimer = setTimeout(() => {
      if (panelRef.current) focusFirst(panelRef.current);
    }, kFirstFocusMs);

    // On the window in the capture phase, so the modal sees keys before anything else on the page.
    const onKeyDown = (e: KeyboardEvent) => {
      const panel = panelRef.current;
      if (openModals[openModals.length - 1] !== token || !panel) return;
      if (e.key === 'Escape' && !e.isComposing) {
        e.preventDefault();
        e.stopImmediatePropagation();
        closeFromKey();
      } else if (e.key === 'Tab') {
        trapTab(e, panel);
      }
    };
    window.addEventListener('keydown', onKeyDown, true);

    return () => {
      clearTimeout(focusTimer);
      window.removeEventListener('keydown', onKeyDown, true);
      openModals.splice(openModals.indexOf(token), 1);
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
