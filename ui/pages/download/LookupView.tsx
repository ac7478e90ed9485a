import { CircleAlert, ListPlus } from 'lucide-react';
import { FailureMessage } from '../../feedback/FailureMessage';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import type { PlaylistEntry } from '../../wire';
import { PlaylistBanner } from './PlaylistBanner';
import { PreviewCard } from './PreviewCard';
import { SearchResults } from './SearchResults';
import type { Lookup } from './useLookup';
import '../../kit/surface.css';
import './LookupView.css';

export interface LookupViewProps {
  lookup: Lookup;
  onChooseResult: (entry: PlaylistEntry) => void;
  onOpenPicker: () => void;
  /** The link the picker would open is an album's. */
  album?: boolean;
}

/** What the input's text stands for, under the input: one piece per view. */
export function LookupView({ lookup, onChooseResult, onOpenPicker, album = false }: LookupViewProps) {
  useLanguage();
  switch (lookup.view) {
    case 'loading':
      return (
        <div className="lookup-placeholder surface-card" aria-hidden="true">
          <span className="lookup-placeholder__cover" />
          <span className="lookup-placeholder__lines">
            <span className="lookup-placeholder__line" />
            <span className="lookup-placeholder__line lookup-placeholder__line--short" />
          </span>
        </div>
      );
    case 'multi':
      return (
        <p className="lookup-note">
          <ListPlus size={20} aria-hidden />
          {t('pv.multi', { n: lookup.linkCount })}
        </p>
      );
    case 'playlist':
      return <PlaylistBanner album={album} onOpenPicker={onOpenPicker} />;
    case 'search':
      return <SearchResults results={lookup.results} onChoose={onChooseResult} />;
    case 'preview':
      return lookup.preview ? (
        <PreviewCard
          preview={lookup.preview}
          edited={lookup.edited}
          editorOpen={lookup.editorOpen}
          onToggleEditor={lookup.toggleEditor}
          onEditTag={lookup.editTag}
          onOpenPicker={onOpenPicker}
        />
      ) : null;
    case 'error':
      return (
        <div className="lookup-error">
          <CircleAlert size={20} aria-hidden />
          <div className="lookup-error__body">
            <FailureMessage message={lookup.failure} textClassName="lookup-error__text" />
          </div>
        </div>
      );
    default:
      return null;
  }
}
