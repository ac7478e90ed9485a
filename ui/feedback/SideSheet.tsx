import { useId, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { X } from 'lucide-react';
import { IconButton } from '../kit/IconButton';
import { t } from '../i18n/t';
import { useModal } from './useModal';
import { usePresence } from './usePresence';
import './modal.css';
import './SideSheet.css';

/** Time from closing to unmounting: the slide's length. */
export const kSheetExitMs = 380;

export interface SideSheetProps {
  open: boolean;
  onClose: () => void;
  title: ReactNode;
  subtitle?: ReactNode;
  icon?: ReactNode;
  /** The body. */
  children?: ReactNode;
  /** Buttons at the end of the sheet. */
  footer?: ReactNode;
}

/** Modal panel sliding in from the right edge (from the bottom on narrow windows). */
export function SideSheet({ open, onClose, title, subtitle, icon, children, footer }: SideSheetProps) {
  const { mounted, shown } = usePresence(open, kSheetExitMs);
  const panelRef = useRef<HTMLDivElement>(null);
  const { onBackdropPointerDown } = useModal(open, panelRef, onClose);
  const titleId = useId();
  if (!mounted) return null;

  return createPortal(
    <div
      className={`modal-backdrop${shown ? ' is-shown' : ''}`}
      onPointerDown={onBackdropPointerDown}
      inert={!open}
    >
      <div
        ref={panelRef}
        className="sheet"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
      >
        <header className="sheet__header">
          {icon && <div className="modal-icon">{icon}</div>}
          <div className="sheet__heading">
            <h2 id={titleId} className="sheet__title">
              {title}
            </h2>
            {subtitle && <p className="sheet__subtitle">{subtitle}</p>}
          </div>
          <IconButton label={t('b.close')} icon={<X size={20} />} onClick={onClose} />
        </header>
        <div className="sheet__body">{children}</div>
        {footer && <footer className="sheet__footer">{footer}</footer>}
      </div>
    </div>,
    document.body,
  );
}
