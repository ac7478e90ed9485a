import { useRef } from 'react';
import { Search, X } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { IconButton } from '../../kit/IconButton';
import { TextField } from '../../kit/TextField';
import './HistorySearch.css';

export interface HistorySearchProps {
  text: string;
  onText: (text: string) => void;
  /** Entries the text finds. */
  count: number;
}

/** The search field, with a button that empties it while it holds text, and the count of matches under it. */
export function HistorySearch({ text, onText, count }: HistorySearchProps) {
  useLanguage();
  const inputRef = useRef<HTMLInputElement>(null);
  return (
    <div className="history-search">
      <TextField
        label={t('hi.search')}
        value={text}
        onChange={onText}
        inputRef={inputRef}
        leading={<Search size={22} aria-hidden />}
        trailing={
          text !== '' && (
            <IconButton
              label={t('dl.clearInput')}
              icon={<X size={20} />}
              onClick={() => {
                onText('');
                inputRef.current?.focus();
              }}
            />
          )
        }
      />
      <p className="history-search__count">{count === 1 ? t('hi.countOne') : t('hi.count', { n: count })}</p>
    </div>
  );
}
