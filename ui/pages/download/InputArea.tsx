import { useEffect, useId, useMemo, useRef, useState, type ClipboardEvent } from 'react';
import { ClipboardPaste, Search, X } from 'lucide-react';
import { readClipboardText } from '../../bridge';
import { LoadingIndicator } from '../../feedback/LoadingIndicator';
import { toast } from '../../feedback/useToastStore';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { cx } from '../../kit/cx';
import { IconButton } from '../../kit/IconButton';
import { TextField } from '../../kit/TextField';
import { asInputText, extractLinks, linkKind } from '../../lib/links';
import { useInputStore } from '../../stores/useInputStore';
import { SOURCES, type Source } from '../../wire';
import { LinkList, LinkSummaryButton } from './LinkSummary';
import { linkList, pastedInto, withoutLink } from './linkList';
import './InputArea.css';

/** The sites the link's kind lights up: every source but "other". */
const kSourceChips = SOURCES.filter((s): s is Exclude<Source, 'other'> => s !== 'other');

export interface InputAreaProps {
  text: string;
  onText: (text: string) => void;
  /** A lookup is under way: the leading icon spins. */
  loading: boolean;
  /** Enter in the field. */
  onSubmit: () => void;
}

/**
 * The one input of the download page with its clear and paste buttons, the site chips and the tip.
 * It takes the focus (content selected) when the page is created and on every focus request. Its
 * text is the input store's draft, so a hand-over (stores/useInputStore.ts) shows here. Several
 * links pasted or dropped at once show as "7 links" with their list (see linkList.ts); a further
 * paste of links joins them, typing replaces them.
 */
export function InputArea({ text, onText, loading, onSubmit }: InputAreaProps) {
  useLanguage();
  const inputRef = useRef<HTMLInputElement>(null);
  const focusSeq = useInputStore((s) => s.focusSeq);

  // Also runs once when the page is created.
  useEffect(() => {
    inputRef.current?.focus();
    inputRef.current?.select();
  }, [focusSeq]);

  const kind = useMemo(() => {
    const first = extractLinks(text)[0];
    return first === undefined ? null : linkKind(first);
  }, [text]);

  const links = useMemo(() => linkList(text), [text]);
  const [listOpen, setListOpen] = useState(false);
  if (links === null && listOpen) setListOpen(false);
  const listId = useId();
  const summaryRef = useRef<HTMLButtonElement>(null);

  const focus = () => inputRef.current?.focus();

  const onPaste = (e: ClipboardEvent<HTMLInputElement>) => {
    const next = pastedInto(text, e.clipboardData.getData('text/plain'));
    if (next === null) return;
    e.preventDefault();
    onText(next);
  };

  const removeLink = (link: string) => {
    if (links === null) return;
    const next = withoutLink(links, link);
    onText(next);
    if (linkList(next) === null) focus();
    else summaryRef.current?.focus();
  };

  const paste = async () => {
    const pasted = (await readClipboardText()).trim();
    if (pasted === '') {
      toast.info(t('toast.pasteEmpty'));
      return;
    }
    onText(pastedInto(text, pasted) ?? asInputText(pasted));
    focus();
  };

  const summary = { links: links ?? [], open: listOpen, onOpen: setListOpen, listId, buttonRef: summaryRef };

  return (
    <div className="dl-input">
      <TextField
        label={t('dl.hint')}
        value={links ? '' : text}
        placeholder={links ? t('dl.linksMore') : undefined}
        onChange={onText}
        onPaste={onPaste}
        onEnter={onSubmit}
        inputRef={inputRef}
        size="lg"
        leading={
          <>
            {loading ? <LoadingIndicator size={24} /> : <Search size={22} aria-hidden />}
            {links && <LinkSummaryButton {...summary} />}
          </>
        }
        trailing={
          <>
            {text !== '' && (
              <IconButton
                label={t('dl.clearInput')}
                icon={<X size={20} />}
                onClick={() => {
                  onText('');
                  focus();
                }}
              />
            )}
            <IconButton label={t('dl.paste')} icon={<ClipboardPaste size={20} />} onClick={() => void paste()} />
          </>
        }
      />
      {links && <LinkList {...summary} onRemove={removeLink} />}
      <div className="dl-input__sources">
        {kSourceChips.map((source) => (
          <span key={source} className={cx('dl-input__source', kind === source && 'dl-input__source--on')}>
            {t(`src.${source}`)}
          </span>
        ))}
        <span className="dl-input__tip">{t('dl.heroTip')}</span>
      </div>
    </div>
  );
}
