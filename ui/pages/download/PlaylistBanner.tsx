import { ListMusic } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import './PlaylistBanner.css';

/** A playlist page link: the tracks are chosen in the picker. */
export function PlaylistBanner({ onOpenPicker }: { onOpenPicker: () => void }) {
  useLanguage();
  return (
    <section className="playlist-banner">
      <ListMusic className="playlist-banner__icon" size={24} aria-hidden />
      <p className="playlist-banner__text">{t('dl.playlistFound')}</p>
      <Button variant="filled" icon={<ListMusic size={18} />} onClick={onOpenPicker}>
        {t('dl.playlist')}
      </Button>
    </section>
  );
}
