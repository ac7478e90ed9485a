import { ClipboardCheck, X } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { IconButton } from '../../kit/IconButton';
import './ClipboardBanner.css';

export interface ClipboardBannerProps {
  link: string;
  onUse: () => void;
  onDismiss: () => void;
}

/** A link found on the clipboard, offered for the input. */
export function ClipboardBanner({ link, onUse, onDismiss }: ClipboardBannerProps) {
  useLanguage();
  return (
    <section className="clip-banner" aria-labelledby="clip-banner-title">
      <ClipboardCheck className="clip-banner__icon" size={22} aria-hidden />
      <div className="clip-banner__text">
        <p id="clip-banner-title" className="clip-banner__title">
          {t('clip.found')}
        </p>
        <p className="clip-banner__link">{link}</p>
      </div>
      <Button variant="filled" size="sm" onClick={onUse}>
        {t('clip.use')}
      </Button>
      <IconButton label={t('clip.dismiss')} icon={<X size={18} />} size="sm" onClick={onDismiss} />
    </section>
  );
}
