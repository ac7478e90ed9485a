import { ClipboardCheck } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { OfferBanner } from '../../kit/OfferBanner';

export interface ClipboardBannerProps {
  link: string;
  onUse: () => void;
  onDismiss: () => void;
}

/** A link found on the clipboard, offered for the input. */
export function ClipboardBanner({ link, onUse, onDismiss }: ClipboardBannerProps) {
  useLanguage();
  return (
    <OfferBanner
      id="clip-banner-title"
      tone="primary"
      icon={<ClipboardCheck size={22} />}
      title={t('clip.found')}
      line={link}
      action={{ label: t('clip.use'), onClick: onUse }}
      dismissLabel={t('clip.dismiss')}
      onDismiss={onDismiss}
    />
  );
}
