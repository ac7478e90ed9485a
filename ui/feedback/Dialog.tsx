import { useId, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useModal } from './useModal';
import { usePresence } from './usePresence';
import './modal.css';
import './Dialog.css';

/** Time from closing to unmounting: the closing transition's length. */
export const kDialogExitMs = 260;

export interface DialogProps {
  open: boolean;
  onClose: () => void;
  icon?: ReactNode;
  title: ReactNode;
  /** The body. */
  children?: ReactNode;
  actions?: ReactNode;
  centered?: boolean;
  tone?: 'default' | 'danger';
}

/**
 * Modal dialog over a dimmed backdrop. Inside the panel, `data-autofocus` marks the element that
 * takes focus on opening (else the first button).
 */
export function Dialog({ open, onClose, icon, title, children, actions, centered, tone = 'default' }: DialogProps) {
  const { mounted, shown } = usePresence(open, kDialogExitMs);
  const panelRef = useRef<HTMLDivElement>(null);
  const { onBackdropPointerDown } = useModal(open, panelRef, onClose);
  const titleId = useId();
  if (!mounted) return null;

  return createPortal(
    <div
      className={`modal-backdrop modal-backdrop--dialog${shown ? ' is-shown' : ''}`}
      onPointerDown={onBackdropPointerDown}
      inert={!open}
    >
      <div
        ref={panelRef}
        className={`dialog${centered ? ' dialog--centered' : ''}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-tone={tone}
        tabIndex={-1}
      >
        {icon && <div className={`modal-icon${tone === 'danger' ? ' modal-icon--danger' : ''}`}>{icon}</div>}
        <h2 id={titleId} className="dialog__title">
          {title}
        </h2>
        <div className="dialog__body">{children}</div>
        {actions && <div className="dialog__actions">{actions}</div>}
      </div>
    </div>,
    document.body,
  );
}
