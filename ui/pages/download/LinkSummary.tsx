import type { KeyboardEvent, RefObject } from 'react';
import { ChevronDown, Link2, X } from 'lucide-react';
import { t } from '../../i18n/t';
import { cx } from '../../kit/cx';
import { IconButton } from '../../kit/IconButton';

export interface LinkSummaryProps {
  links: readonly string[];
  open: boolean;
  onOpen: (open: boolean) => void;
  /** The id of the list the button shows and hides. */
  listId: string;
  buttonRef: RefObject<HTMLButtonElement | null>;
}

/** Escape inside an open list closes it and gives the focus back to its button. */
function closeOnEscape(e: KeyboardEvent, props: Pick<LinkSummaryProps, 'open' | 'onOpen' | 'buttonRef'>) {
  if (e.key !== 'Escape' || !props.open) return;
  e.preventDefault();
  e.stopPropagation();
  props.onOpen(false);
  props.buttonRef.current?.focus();
}

/** "7 links" in the download input in place of the links themselves; it shows and hides their list. */
export function LinkSummaryButton(props: LinkSummaryProps) {
  const { links, open, onOpen, listId, buttonRef } = props;
  return (
    <button
      ref={buttonRef}
      type="button"
      className={cx('dl-links__button', 'interactive', open && 'dl-links__button--open')}
      aria-expanded={open}
      aria-controls={listId}
      onClick={() => onOpen(!open)}
      onKeyDown={(e) => closeOnEscape(e, props)}
    >
      <Link2 size={16} aria-hidden />
      {t('dl.links', { n: links.length })}
      <ChevronDown className="dl-links__chevron" size={16} aria-hidden />
    </button>
  );
}

export interface LinkListProps extends LinkSummaryProps {
  onRemove: (link: string) => void;
}

/** The links behind the summary, under the input, each with a button that takes it out. */
export function LinkList(props: LinkListProps) {
  const { links, open, listId, onRemove } = props;
  return (
    <ul
      id={listId}
      className="dl-links__list"
      aria-label={t('dl.links', { n: links.length })}
      hidden={!open}
      onKeyDown={(e) => closeOnEscape(e, props)}
    >
      {links.map((link) => (
        <li key={link} className="dl-links__item">
          <span className="dl-links__link selectable">{link}</span>
          <IconButton
            size="sm"
            label={t('dl.removeLink', { d: link })}
            icon={<X size={16} />}
            onClick={() => onRemove(link)}
          />
        </li>
      ))}
    </ul>
  );
}
