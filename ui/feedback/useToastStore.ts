import { create } from 'zustand';
import { failureParts } from '../i18n/t';

export type ToastType = 'info' | 'success' | 'warning' | 'error';

export interface ToastAction {
  label: string;
  fn: () => void;
}

export interface Toast {
  id: number;
  type: ToastType;
  /** Already rendered text. */
  text: string;
  /** The raw text behind a failure, shown on demand; "" when there is none. */
  detail: string;
  action?: ToastAction;
  /** Milliseconds before the toast leaves by itself. */
  duration: number;
  /** Playing its leaving animation; removed once it ends. */
  leaving: boolean;
}

export interface ToastOptions {
  action?: ToastAction;
  detail?: string;
  duration?: number;
}

export interface ToastSlice {
  /** Oldest first. */
  toasts: Toast[];
  /** Id of the next toast. */
  nextId: number;
}

/** How many toasts exist at once. */
export const kMaxToasts = 4;
/** Length of the leaving animation, in milliseconds. */
export const kToastLeaveMs = 220;

export const useToastStore = create<ToastSlice>()(() => ({ toasts: [], nextId: 1 }));

/** Shows a toast and returns its id. The oldest toasts beyond the cap go at once, without animation. */
export function push(type: ToastType, text: string, opts: ToastOptions = {}): number {
  const { nextId: id, toasts } = useToastStore.getState();
  const detail = opts.detail ?? '';
  const duration = opts.duration ?? (detail !== '' ? 10_000 : opts.action ? 8000 : 4500);
  const toast: Toast = { id, type, text, detail, action: opts.action, duration, leaving: false };
  useToastStore.setState({
    toasts: [...toasts.slice(-(kMaxToasts - 1)), toast],
    nextId: id + 1,
  });
  return id;
}

/** Starts the toast's leaving animation; the stack removes it when the animation is over. */
export function dismiss(id: number): void {
  const { toasts } = useToastStore.getState();
  if (!toasts.some((x) => x.id === id && !x.leaving)) return;
  useToastStore.setState({ toasts: toasts.map((x) => (x.id === id ? { ...x, leaving: true } : x)) });
}

/** Drops the toast at once. */
export function remove(id: number): void {
  const { toasts } = useToastStore.getState();
  if (!toasts.some((x) => x.id === id)) return;
  useToastStore.setState({ toasts: toasts.filter((x) => x.id !== id) });
}

/** Runs the toast's action once, then lets the toast leave. Presses while it leaves do nothing. */
export function runAction(id: number): void {
  const target = useToastStore.getState().toasts.find((x) => x.id === id);
  if (!target || target.leaving) return;
  try {
    target.action?.fn();
  } finally {
    dismiss(id);
  }
}

/** Shorthands, callable from anywhere (event handlers, bridge listeners, stores). */
export const toast = {
  info: (text: string, opts?: ToastOptions) => push('info', text, opts),
  success: (text: string, opts?: ToastOptions) => push('success', text, opts),
  warning: (text: string, opts?: ToastOptions) => push('warning', text, opts),
  error: (text: string, opts?: ToastOptions) => push('error', text, opts),
  /** A failed command: its sentence, with the raw text behind it as the toast's details. */
  failure: (err: unknown, opts?: ToastOptions) => {
    const { text, detail } = failureParts(err);
    return push('error', text, { ...opts, detail });
  },
};
