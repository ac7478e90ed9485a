import { useId, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useModal } from './useModal';
import { usePresence } from './usePresence';
import './modal.css';

interface ModalShellProps {
  open: boolean;
  onClose: () => void;
  /** Time from closing to unmounting: the closing animation's length. */
  exitMs: number;
  backdropClass?: string;
  panelClass: string;
  tone?: string;
  /** The panel's content; its heading carries `titleId`, which names the panel. */
  children: (titleId: string) => ReactNode;
}

/**
 * What a dialog and a side sheet share: a portal over a dimmed backdrop, the presence animation and
 * the modal behaviour (first focus, Tab kept inside, Escape, backdrop press, focus given back).
 */
export function ModalShell({ open, onClose, exitMs, backdropClass, panelClass, tone, children }: ModalShellProps) {
  const { mounted, shown } = usePresence(open, exitMs);
  const panelRef = useRef<HTMLDivElement>(null);
  const { onBackdropPointerDown } = useModal(open, panelRef, onClose);
  const titleId = useId();
  if (!mounted) return null;

  return createPortal(
    <div
      className={`modal-backdrop${backdropClass ? ` ${backdropClass}` : ''}${shown ? ' is-shown' : ''}`}
      onPointerDown={onBackdropPointerDown}
      inert={!open}
    >
      <div
        ref={panelRef}
        className={panelClass}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-tone={tone}
        tabIndex={-1}
      >
        {children(titleId)}
      </div>
    </div>,
    document.body,
  );
}
