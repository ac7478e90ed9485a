import { useEffect, type ReactNode } from 'react';
import { CircleAlert, CircleCheck, Info, TriangleAlert, X } from 'lucide-react';
import { Button } from '../kit/Button';
import { IconButton } from '../kit/IconButton';
import { t } from '../i18n/t';
import {
  dismiss,
  kToastLeaveMs,
  remove,
  runAction,
  useToastStore,
  type Toast,
  type ToastType,
} from './useToastStore';
import './ToastStack.css';

const kIcons: Record<ToastType, ReactNode> = {
  info: <Info size={20} aria-hidden />,
  success: <CircleCheck size={20} aria-hidden />,
  warning: <TriangleAlert size={20} aria-hidden />,
  error: <CircleAlert size={20} aria-hidden />,
};

function ToastCard({ toast }: { toast: Toast }) {
  const { id, duration, leaving } = toast;

  // The timer runs from the moment the toast is shown and does not pause under the pointer.
  useEffect(() => {
    const timer = setTimeout(() => dismiss(id), duration);
    return () => clearTimeout(timer);
  }, [id, duration]);

  useEffect(() => {
    if (!leaving) return;
    const timer = setTimeout(() => remove(id), kToastLeaveMs);
    return () => clearTimeout(timer);
  }, [id, leaving]);

  return (
    <div
      className={`toast toast--${toast.type}${leaving ? ' is-leaving' : ''}`}
      role={toast.type === 'error' ? 'alert' : 'status'}
      data-toast-id={id}
    >
      <span className="toast__icon">{kIcons[toast.type]}</span>
      <p className="toast__text">{toast.text}</p>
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
      <span className="toast__timer" style={{ animationDuration: `${duration}ms` }} aria-hidden />
    </div>
  );
}

/** The toasts of the whole interface in the bottom-right corner, newest at the bottom. Mount once. */
export function ToastStack() {
  const toasts = useToastStore((s) => s.toasts);
  return (
    <div className="toast-stack">
      {toasts.map((x) => (
        <ToastCard key={x.id} toast={x} />
      ))}
    </div>
  );
}
