import type { ReactNode } from 'react';
import { Check, X } from 'lucide-react';
import { Button } from '../kit/Button';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { Dialog } from './Dialog';

export interface ConfirmDialogProps {
  open: boolean;
  onClose: () => void;
  onConfirm: () => void;
  title: ReactNode;
  body: ReactNode;
  confirmLabel?: ReactNode;
  confirmIcon?: ReactNode;
  destructive?: boolean;
  icon?: ReactNode;
}

/**
 * Asks before an action. The confirm button has first focus, so Enter confirms at once; in a
 * destructive confirmation Cancel has it instead, with its focus ring shown however the dialog
 * opened, so a second Enter cannot destroy anything and Tab reaches the destructive button.
 */
export function ConfirmDialog({
  open,
  onClose,
  onConfirm,
  title,
  body,
  confirmLabel,
  confirmIcon,
  destructive,
  icon,
}: ConfirmDialogProps) {
  useLanguage();
  const confirm = () => {
    // A second press while the dialog closes must not confirm again.
    if (!open) return;
    onConfirm();
    onClose();
  };

  return (
    <Dialog
      open={open}
      onClose={onClose}
      icon={icon}
      title={title}
      tone={destructive ? 'danger' : 'default'}
      actions={
        <>
          <Button
            variant={destructive ? 'tonal' : 'errorTonal'}
            icon={<X size={18} />}
            onClick={onClose}
            data-autofocus={destructive ? 'ring' : undefined}
          >
            {t('b.cancel')}
          </Button>
          <Button
            variant={destructive ? 'error' : 'filled'}
            icon={confirmIcon ?? <Check size={18} />}
            onClick={confirm}
            data-autofocus={destructive ? undefined : true}
          >
            {confirmLabel ?? t('b.confirm')}
          </Button>
        </>
      }
    >
      {body}
    </Dialog>
  );
}
