import type { ReactNode } from 'react';
import { ModalShell } from './ModalShell';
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
 * takes focus on opening (else the first button); `data-autofocus="ring"` also draws its focus ring
 * when a mouse press opened the dialog.
 */
export function Dialog({ open, onClose, icon, title, children, actions, centered, tone = 'default' }: DialogProps) {
  return (
    <ModalShell
      open={open}
      onClose={onClose}
      exitMs={kDialogExitMs}
      backdropClass="modal-backdrop--dialog"
      panelClass={`dialog${centered ? ' dialog--centered' : ''}`}
      tone={tone}
    >
      {(titleId) => (
        <>
          {icon && <div className={`modal-icon${tone === 'danger' ? ' modal-icon--danger' : ''}`}>{icon}</div>}
          <h2 id={titleId} className="dialog__title">
            {title}
          </h2>
          <div className="dialog__body">{children}</div>
          {actions && <div className="dialog__actions">{actions}</div>}
        </>
      )}
    </ModalShell>
  );
}
