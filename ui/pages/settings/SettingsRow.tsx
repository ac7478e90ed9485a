import type { ReactNode } from 'react';
import { cx } from '../../kit/cx';
import './SettingsRow.css';

export type SettingsRowProps = {
  icon: ReactNode;
  title: string;
  description?: ReactNode;
  /** The control sits under the title instead of at the right end of the row. */
  stacked?: boolean;
  /** A wide control (segments) that moves under the title in a narrow window rather than squeeze it. */
  wide?: boolean;
  className?: string;
  children?: ReactNode;
};

/** One row of a settings card: an icon tile, the title and description, and the row's control. */
export function SettingsRow({
  icon,
  title,
  description,
  stacked = false,
  wide = false,
  className,
  children,
}: SettingsRowProps) {
  return (
    <div className={cx('set-row', stacked && 'set-row--stacked', wide && 'set-row--wide', className)}>
      <span className="set-row__tile" aria-hidden="true">
        {icon}
      </span>
      <div className="set-row__text">
        <div className="set-row__title t-title">{title}</div>
        {description !== undefined && <div className="set-row__desc t-small">{description}</div>}
      </div>
      {children !== undefined && <div className="set-row__control">{children}</div>}
    </div>
  );
}
