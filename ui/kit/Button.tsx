import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { cx } from './cx';
import { useRipple } from './Ripple';
import './Button.css';

export type ButtonVariant = 'filled' | 'tonal' | 'outlined' | 'text' | 'error' | 'errorTonal' | 'success';
export type ButtonSize = 'sm' | 'md' | 'lg';

export type ButtonProps = {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /** Drawn before the label. */
  icon?: ReactNode;
} & ButtonHTMLAttributes<HTMLButtonElement>;

/** A pill button; every other attribute (and the ref) goes to the <button>. */
export function Button({
  variant = 'filled',
  size = 'md',
  icon,
  type = 'button',
  className,
  children,
  onPointerDown,
  ...rest
}: ButtonProps) {
  const ripple = useRipple();
  return (
    <button
      type={type}
      className={cx('btn', `btn--${variant}`, `btn--${size}`, 'interactive', className)}
      onPointerDown={(e) => {
        ripple.start(e);
        onPointerDown?.(e);
      }}
      {...rest}
    >
      {ripple.layer}
      {icon && <span className="btn__icon">{icon}</span>}
      {children}
    </button>
  );
}
