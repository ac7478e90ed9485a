import { WAVY_CIRCLE } from './wavy';
import './LoadingIndicator.css';

export interface LoadingIndicatorProps {
  /** Width and height in pixels. */
  size?: number;
  /** Announced text when the indicator stands alone; without it the indicator is decoration. */
  label?: string;
}

/** A spinning wavy outline in the primary colour. */
export function LoadingIndicator({ size = 48, label }: LoadingIndicatorProps) {
  return (
    <svg
      className="loading-indicator"
      width={size}
      height={size}
      viewBox="0 0 100 100"
      role={label ? 'status' : undefined}
      aria-label={label}
      aria-hidden={label ? undefined : true}
    >
      <path d={WAVY_CIRCLE} fill="currentColor" />
    </svg>
  );
}
