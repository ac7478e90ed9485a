import type { ReactNode } from 'react';
import { X } from 'lucide-react';
import { Button } from './Button';
import { IconButton } from './IconButton';
import { cx } from './cx';
import './OfferBanner.css';

export interface OfferBannerProps {
  /** Names the banner (its title's id). */
  id: string;
  tone: 'primary' | 'secondary';
  icon: ReactNode;
  title: string;
  /** One line under the title, cut with an ellipsis. */
  line: string;
  action: { label: string; icon?: ReactNode; onClick: () => void };
  dismissLabel: string;
  onDismiss: () => void;
}

/** Something offered to the user above the page's content: one action, or dismiss. */
export function OfferBanner({ id, tone, icon, title, line, action, dismissLabel, onDismiss }: OfferBannerProps) {
  return (
    <section className={cx('offer-banner', `offer-banner--${tone}`)} aria-labelledby={id}>
      <span className="offer-banner__icon" aria-hidden>
        {icon}
      </span>
      <div className="offer-banner__text">
        <p id={id} className="offer-banner__title">
          {title}
        </p>
        <p className="offer-banner__line">{line}</p>
      </div>
      <Button variant="filled" size="sm" icon={action.icon} onClick={action.onClick}>
        {action.label}
      </Button>
      <IconButton label={dismissLabel} icon={<X size={18} />} size="sm" onClick={onDismiss} />
    </section>
  );
}
