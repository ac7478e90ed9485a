import { ListMusic, Pencil, PencilLine } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { IconButton } from '../../kit/IconButton';
import { durationText, hasPlaylistParam } from '../../lib/links';
import type { TrackInfo } from '../../wire';
import { Cover } from '../../kit/Cover';
import { TagEditor } from './TagEditor';
import type { TagField } from './useLookup';
import '../../kit/surface.css';
import './PreviewCard.css';

export interface PreviewCardProps {
  preview: TrackInfo;
  edited: boolean;
  editorOpen: boolean;
  onToggleEditor: () => void;
  onEditTag: (field: TagField, value: string) => void;
  onOpenPicker: () => void;
}

/** The source's name; a source the dictionary does not know shows as "Other". */
function sourceLabel(source: string): string {
  const key = `src.${source}`;
  const text = t(key);
  return text === key ? t('src.other') : text;
}

/**
 * The looked-up track: cover, title, artist, facts as chips, a plain mark once its tags were edited
 * (a label, so that it is not taken for the edit button beside it), and the tag editor on request.
 */
export function PreviewCard({ preview, edited, editorOpen, onToggleEditor, onEditTag, onOpenPicker }: PreviewCardProps) {
  useLanguage();
  const duration = durationText(preview.duration);
  return (
    <article className="preview surface-card" aria-label={preview.title || t('pv.untitled')}>
      <div className="preview__main">
        <Cover src={preview.thumbnail} size={112} />
        <div className="preview__text">
          <h3 className="preview__title t-title selectable">{preview.title || t('pv.untitled')}</h3>
          {preview.artist !== '' && <p className="preview__artist selectable">{preview.artist}</p>}
          <ul className="preview__chips">
            <li className="preview__chip">{sourceLabel(preview.source)}</li>
            {preview.album !== '' && <li className="preview__chip">{t('pv.album', { v: preview.album })}</li>}
            {preview.year !== '' && <li className="preview__chip">{preview.year}</li>}
            {duration !== '' && <li className="preview__chip">{duration}</li>}
            {edited && (
              <li className="preview__edited">
                <PencilLine size={14} aria-hidden />
                {t('dl.tagsEdited')}
              </li>
            )}
          </ul>
        </div>
        <div className="preview__actions">
          {hasPlaylistParam(preview.url) && (
            <IconButton label={t('dl.playlist')} icon={<ListMusic size={20} />} onClick={onOpenPicker} />
          )}
          <IconButton
            label={t('dl.editTags')}
            icon={<Pencil size={20} />}
            active={editorOpen}
            aria-expanded={editorOpen}
            onClick={onToggleEditor}
          />
        </div>
      </div>
      {preview.source === 'spotify' && <p className="preview__note">{t('pv.spotify')}</p>}
      {editorOpen && <TagEditor preview={preview} onEditTag={onEditTag} />}
    </article>
  );
}
