import './ProgressBar.css';

export interface ProgressBarProps {
  /** Percent, 0 to 100. */
  value: number;
  indeterminate?: boolean;
  /** Accessible name: what is progressing (a queue row passes its item's title). */
  label: string;
}

/** Share of the width the wave covers: never less than a short stub, so 0 % still shows. */
export function indicatorWidth(value: number): number {
  if (!Number.isFinite(value)) return 2;
  return Math.min(100, Math.max(2, value));
}

/** A wavy bar that fills from the left; the wave keeps moving while work goes on. */
export function ProgressBar({ value, indeterminate, label }: ProgressBarProps) {
  const now = Number.isFinite(value) ? Math.round(Math.min(100, Math.max(0, value))) : 0;
  return (
    <div
      className={`progress${indeterminate ? ' progress--indeterminate' : ''}`}
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={indeterminate ? undefined : now}
    >
      <div className="progress__fill" style={{ width: `${indeterminate ? 100 : indicatorWidth(value)}%` }}>
        <div className="progress__wave" />
      </div>
    </div>
  );
}
