import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { cx } from './cx';
import { useRipple } from './Ripple';
import { Tooltip } from './Tooltip';
import './IconButton.css';

export type IconButtonTone = 'standard' | 'tonal' | 'filled' | 'danger';

export type IconButtonProps = {
  /** Accessible name, also shown as the tooltip. */
  label: string;
  icon: ReactNode;
  tone?: IconButtonTone;
  size?: 'sm' | 'md';
  /** Drawn in the tonal colours whatever the tone. */
  active?: boolean;
} & ButtonHTMLAttributes<HTMLButtonElement>;

/** A round button showing only an icon; every other attribute (and the ref) goes to the <button>. */
export function IconButton({
  label,
  icon,
  tone = 'standard',
  size = 'md',
  active = false,
  type = 'button',
  className,
  onPointerDown,
  ...rest
}: IconButtonProps) {
  const ripple = useRipple();
  return (
    <Tooltip label={label}>
      <button
        type={type}
        aria-label={label}
        className={cx(
          'icon-btn',
          `icon-btn--${active ? 'tonal' : tone}`,
          size === 'sm' && 'icon-btn--sm',
          'interactive',
          className,
        )}
        onPointerDown={(e) => {
          ripple.start(e);
          onPointerDown?.(e);
        }}
        {...rest}
      >
        {ripple.layer}
        {icon}
      </button>
    </Tooltip>
  );
}
