import type { ReactNode } from 'react';
import { X } from 'lucide-react';
import { IconButton } from '../kit/IconButton';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { ModalShell } from './ModalShell';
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
  useLanguage();
  return (
    <ModalShell open={open} onClose={onClose} exitMs={kSheetExitMs} panelClass="sheet">
      {(titleId) => (
        <>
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
        </>
      )}
    </ModalShell>
  );
}
