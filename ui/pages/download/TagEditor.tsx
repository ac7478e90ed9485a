import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { TextField } from '../../kit/TextField';
import type { TrackInfo } from '../../wire';
import type { TagField } from './useLookup';
import './TagEditor.css';

export interface TagEditorProps {
  preview: TrackInfo;
  onEditTag: (field: TagField, value: string) => void;
}

/** Title, artist, album and year of the preview, written into the file as its tags. */
export function TagEditor({ preview, onEditTag }: TagEditorProps) {
  useLanguage();
  return (
    <div className="tag-editor">
      <TextField
        className="tag-editor__wide"
        label={t('tag.title')}
        value={preview.title}
        onChange={(v) => onEditTag('title', v)}
      />
      <TextField label={t('tag.artist')} value={preview.artist} onChange={(v) => onEditTag('artist', v)} />
      <TextField label={t('tag.album')} value={preview.album} onChange={(v) => onEditTag('album', v)} />
      <TextField
        label={t('tag.year')}
        value={preview.year}
        onChange={(v) => onEditTag('year', v)}
        inputMode="numeric"
        tabular
      />
    </div>
  );
}
