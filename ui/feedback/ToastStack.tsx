import { useEffect, useRef, useState, type ReactNode } from 'react';
import { CircleAlert, CircleCheck, Info, TriangleAlert, X } from 'lucide-react';
import { Button } from '../kit/Button';
import { IconButton } from '../kit/IconButton';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { FailureDetails } from './FailureDetails';
import {
  dismiss,
  kToastLeaveMs,
  remove,
  runAction,
  useToastStore,
  type Toast,
  type ToastType,
} from './useToastStore';
import { useToastRoom } from './useToastRoom';
import './ToastStack.css';

const kIcons: Record<ToastType, ReactNode> = {
  info: <Info size={20} aria-hidden />,
  success: <CircleCheck size={20} aria-hidden />,
  warning: <TriangleAlert size={20} aria-hidden />,
  error: <CircleAlert size={20} aria-hidden />,
};

/** One toast; `row` is its place in the whole stack, counted from the top, oldest first. */
function ToastCard({ toast, row }: { toast: Toast; row: number }) {
  useLanguage();
  const { id, duration, leaving } = toast;
  // Once its details are opened, the toast stays until it is closed.
  const [held, setHeld] = useState(false);

  // The timer runs from the moment the toast is shown and does not pause under the pointer.
  useEffect(() => {
    if (held) return;
    const timer = setTimeout(() => dismiss(id), duration);
    return () => clearTimeout(timer);
  }, [id, duration, held]);

  useEffect(() => {
    if (!leaving) return;
    const timer = setTimeout(() => remove(id), kToastLeaveMs);
    return () => clearTimeout(timer);
  }, [id, leaving]);

  return (
    <div
      className={`toast toast--${toast.type}${toast.detail ? ' toast--detailed' : ''}${leaving ? ' is-leaving' : ''}`}
      style={{ gridRow: row }}
      data-toast-id={id}
    >
      <span className="toast__icon">{kIcons[toast.type]}</span>
      <div className="toast__body">
        <p className="toast__text">{toast.text}</p>
        <FailureDetails detail={toast.detail} onOpenChange={(open) => open && setHeld(true)} />
      </div>
      {toast.action && (
        <Button className="toast__action" variant="text" size="sm" onClick={() => runAction(id)}>
          {toast.action.label}
        </Button>
      )}
      <IconButton
        className="toast__close"
        label={t('b.close')}
        icon={<X size={16} />}
        size="sm"
        onClick={() => dismiss(id)}
      />
      {!held && <span className="toast__timer" style={{ animationDuration: `${duration}ms` }} aria-hidden />}
    </div>
  );
}

/**
 * The toasts of the whole interface in the bottom-right corner, newest at the bottom. Mount once.
 *
 * Screen readers announce what is added to a live region that was already there, so both regions
 * stay mounted from the start: errors go into the alert region, every other kind into the status
 * region. On screen both regions share the stack's rows, so the toasts keep their order. While
 * toasts show, the room they take is published for the pages (see `useToastRoom`).
 */
export function ToastStack() {
  const toasts = useToastStore((s) => s.toasts);
  const stackRef = useRef<HTMLDivElement>(null);
  useToastRoom(stackRef, toasts);
  const rows = { gridRow: `1 / span ${Math.max(toasts.length, 1)}` };
  const cards = (errors: boolean) =>
    toasts.map((x, i) => (x.type === 'error') === errors && <ToastCard key={x.id} toast={x} row={i + 1} />);
  return (
    <div className="toast-stack" ref={stackRef}>
      <div className="toast-region" role="status" aria-live="polite" aria-atomic="false" style={rows}>
        {cards(false)}
      </div>
      <div className="toast-region" role="alert" aria-live="assertive" aria-atomic="false" style={rows}>
        {cards(true)}
      </div>
    </div>
  );
}
