import { ListMusic } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import './PlaylistBanner.css';

/** A playlist or album page link: the tracks are chosen in the picker. */
export function PlaylistBanner({ album, onOpenPicker }: { album: boolean; onOpenPicker: () => void }) {
  useLanguage();
  return (
    <section className="playlist-banner">
      <ListMusic className="playlist-banner__icon" size={24} aria-hidden />
      <p className="playlist-banner__text">{t(album ? 'dl.albumFound' : 'dl.playlistFound')}</p>
      <Button variant="filled" icon={<ListMusic size={18} />} onClick={onOpenPicker}>
        {t(album ? 'dl.album' : 'dl.playlist')}
      </Button>
    </section>
  );
}
