import { Check, ListMusic, ListPlus, X } from 'lucide-react';
import { FailureMessage } from '../../feedback/FailureMessage';
import { LoadingIndicator } from '../../feedback/LoadingIndicator';
import { SideSheet } from '../../feedback/SideSheet';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { cx } from '../../kit/cx';
import { durationText } from '../../lib/links';
import { shortLink } from '../../lib/shortLink';
import { Cover } from '../../kit/Cover';
import type { Playlist, PlaylistEntry } from '../../wire';
import { usePlaylistLoad } from './usePlaylistLoad';
import { useTickedEntries } from './useTickedEntries';
import './PlaylistPicker.css';

export interface PlaylistPickerProps {
  open: boolean;
  /** The playlist's link. */
  url: string;
  onClose: () => void;
  /** The chosen entries, in playlist order, and the list they were chosen from. */
  onAdd: (entries: PlaylistEntry[], list: Playlist) => void;
}

/**
 * A side sheet listing a playlist's or an album's tracks, all ticked at first, from which the user
 * picks what goes into the queue. An album shows its artist, year and cover above them.
 */
export function PlaylistPicker({ open, url, onClose, onAdd }: PlaylistPickerProps) {
  useLanguage();
  const { playlist, failure } = usePlaylistLoad(open, url);
  const { isTicked, picked, toggle, tickAll, tickNone } = useTickedEntries(playlist);
  const entries = playlist?.entries ?? [];

  const add = () => {
    if (picked.length === 0 || playlist === null) return;
    onAdd(picked, playlist);
    onClose();
  };

  return (
    <SideSheet
      open={open}
      onClose={onClose}
      icon={<ListMusic size={28} />}
      title={playlist?.title || t('pl.title')}
      subtitle={playlist ? t('pl.selected', { n: picked.length, m: entries.length }) : undefined}
      footer={
        <>
          <Button variant="tonal" icon={<X size={18} />} onClick={onClose}>
            {t('b.cancel')}
          </Button>
          <Button icon={<ListPlus size={18} />} disabled={picked.length === 0} onClick={add}>
            {t('pl.add', { n: picked.length })}
          </Button>
        </>
      }
    >
      {failure !== null ? (
        <PickerFailure message={failure} />
      ) : playlist === null ? (
        <PickerLoading />
      ) : (
        <>
          {playlist.kind === 'album' && <AlbumHeader album={playlist} />}
          {playlist.total > entries.length && (
            <p className="picker__partial">{t('pl.partial', { n: entries.length, m: playlist.total })}</p>
          )}
          <div className="picker__selection">
            <Button variant="text" size="sm" onClick={tickAll}>
              {t('b.selectAll')}
            </Button>
            <Button variant="text" size="sm" onClick={tickNone}>
              {t('b.selectNone')}
            </Button>
          </div>
          <ul className="picker__list">
            {entries.map((entry, i) => (
              <PickerRow key={`${entry.id}-${i}`} entry={entry} ticked={isTicked(entry.id)} onToggle={toggle} />
            ))}
          </ul>
        </>
      )}
    </SideSheet>
  );
}

/** The album's cover beside its artist and year. */
function AlbumHeader({ album }: { album: Playlist }) {
  return (
    <div className="picker__album">
      <Cover src={album.thumbnail} size={72} />
      <div className="picker__album-text">
        <span className="picker__album-kind">{t('pl.album')}</span>
        {album.artist !== '' && <span className="picker__album-artist">{album.artist}</span>}
        {album.year !== '' && <span className="picker__album-year">{album.year}</span>}
      </div>
    </div>
  );
}

function PickerLoading() {
  return (
    <div className="picker__loading">
      <LoadingIndicator size={48} />
      <p>{t('pl.loading')}</p>
    </div>
  );
}

function PickerFailure({ message }: { message: string }) {
  return (
    <div className="picker__error">
      <FailureMessage message={message} textClassName="picker__error-text" />
    </div>
  );
}

function PickerRow({
  entry,
  ticked,
  onToggle,
}: {
  entry: PlaylistEntry;
  ticked: boolean;
  onToggle: (id: string) => void;
}) {
  return (
    <li>
      <label className={cx('picker__row', 'interactive', ticked && 'picker__row--on')}>
        <input
          className="picker__input"
          type="checkbox"
          checked={ticked}
          onChange={() => onToggle(entry.id)}
        />
        <span className="picker__box" aria-hidden="true">
          {ticked && <Check size={16} strokeWidth={3} />}
        </span>
        <span className="picker__text">
          <span className="picker__title">{entry.title || shortLink(entry.url)}</span>
          <span className="picker__channel">{entry.artist || entry.channel}</span>
        </span>
        <span className="picker__duration">{durationText(entry.duration)}</span>
      </label>
    </li>
  );
}
