import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { durationText } from '../../lib/links';
import type { PlaylistEntry } from '../../wire';
import { Cover } from '../../kit/Cover';
import './SearchResults.css';

export interface SearchResultsProps {
  results: PlaylistEntry[];
  onChoose: (entry: PlaylistEntry) => void;
}

/** The tracks found for the typed words; choosing one makes it the preview. */
export function SearchResults({ results, onChoose }: SearchResultsProps) {
  useLanguage();
  return (
    <section className="results" aria-labelledby="dl-results-heading">
      <h3 id="dl-results-heading" className="results__heading t-title">
        {t('dl.results')}
      </h3>
      {results.length === 0 ? (
        <p className="results__none">{t('dl.noResults')}</p>
      ) : (
        <ul className="results__list">
          {results.map((entry, i) => (
            <li key={`${entry.id}-${i}`}>
              <button type="button" className="results__row interactive" onClick={() => onChoose(entry)}>
                <Cover src={entry.thumbnail} size={52} />
                <span className="results__text">
                  <span className="results__title">{entry.title}</span>
                  <span className="results__channel">{entry.channel}</span>
                </span>
                <span className="results__duration">{durationText(entry.duration)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
