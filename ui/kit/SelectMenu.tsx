import { Check, ChevronDown } from 'lucide-react';
import { useCallback, useId, useRef, useState, type KeyboardEvent, type ReactNode, type Ref } from 'react';
import { createPortal } from 'react-dom';
import { cx } from './cx';
import { placeSelectList, type ListPlacement } from './selectPlacement';
import { useDismiss } from './useDismiss';
import { useListHighlight } from './useListHighlight';
import './SelectMenu.css';

export type SelectOption<T> = { value: T; label: string; icon?: ReactNode };

export type SelectMenuProps<T> = {
  value: T;
  options: readonly SelectOption<T>[];
  onChange: (value: T) => void;
  /** Accessible name of the field and its list. */
  label: string;
  id?: string;
};

/** Keys that open a closed list. */
const kOpenKeys = ['ArrowDown', 'ArrowUp', 'Enter', ' '];

/**
 * A field showing the chosen option that opens a floating list. Focus stays on the field; the
 * highlighted option is announced through aria-activedescendant.
 */
export function SelectMenu<T>({ value, options, onChange, label, id }: SelectMenuProps<T>) {
  const baseId = useId();
  const listId = `${baseId}-list`;
  const optionId = (i: number) => `${baseId}-opt-${i}`;
  const fieldRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const [placement, setPlacement] = useState<ListPlacement | null>(null);
  const open = placement !== null;
  const highlight = useListHighlight(listRef, open);

  const chosenIndex = options.findIndex((o) => o.value === value);
  const chosen = options[chosenIndex];
  const n = options.length;

  const close = useCallback(() => setPlacement(null), []);
  // Escape too: the open list is the innermost layer, so it closes alone, even inside a dialog.
  useDismiss(open, [fieldRef, listRef], close);

  const openList = () => {
    const field = fieldRef.current;
    if (!field || n === 0) return;
    highlight.move(Math.max(chosenIndex, 0));
    setPlacement(placeSelectList(field.getBoundingClientRect(), n, window.innerHeight));
  };

  const choose = (i: number) => {
    const option = options[i];
    close();
    fieldRef.current?.focus();
    if (option && option.value !== value) onChange(option.value);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (!open) {
      if (kOpenKeys.includes(e.key)) {
        e.preventDefault();
        openList();
      }
      return;
    }
    const to = highlightTarget(e.key, highlight.active, n);
    if (to !== undefined) {
      highlight.move(to);
    } else if (e.key === 'Enter' || e.key === ' ') {
      choose(highlight.active);
    } else {
      // Tab closes the list and still moves the focus on.
      if (e.key === 'Tab') close();
      return;
    }
    e.preventDefault();
  };

  return (
    <>
      <div
        ref={fieldRef}
        id={id}
        role="combobox"
        tabIndex={0}
        aria-label={label}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        aria-activedescendant={open ? optionId(highlight.active) : undefined}
        className={cx('select', open && 'select--open', 'interactive')}
        onClick={() => (open ? close() : openList())}
        onKeyDown={onKeyDown}
        onBlur={close}
      >
        {chosen?.icon && <span className="select__icon">{chosen.icon}</span>}
        <span className="select__value">{chosen?.label}</span>
        <ChevronDown className="select__chevron" aria-hidden="true" />
      </div>
      {placement &&
        createPortal(
          <OptionList
            ref={listRef}
            id={listId}
            label={label}
            placement={placement}
            options={options}
            optionId={optionId}
            chosenIndex={chosenIndex}
            active={highlight.active}
            onHover={highlight.hover}
            onChoose={choose}
          />,
          document.body,
        )}
    </>
  );
}

/** Where a navigation key moves the highlight from `active` in a list of `n`, wrapping; undefined for other keys. */
function highlightTarget(key: string, active: number, n: number): number | undefined {
  switch (key) {
    case 'ArrowDown':
      return (active + 1) % n;
    case 'ArrowUp':
      return (active - 1 + n) % n;
    case 'Home':
      return 0;
    case 'End':
      return n - 1;
    default:
      return undefined;
  }
}

type OptionListProps<T> = {
  ref: Ref<HTMLUListElement>;
  id: string;
  label: string;
  placement: ListPlacement;
  options: readonly SelectOption<T>[];
  optionId: (i: number) => string;
  chosenIndex: number;
  /** The highlighted option. */
  active: number;
  onHover: (i: number) => void;
  onChoose: (i: number) => void;
};

/** The open list: the options, the chosen one ticked and the highlighted one marked. */
function OptionList<T>({
  ref,
  id,
  label,
  placement,
  options,
  optionId,
  chosenIndex,
  active,
  onHover,
  onChoose,
}: OptionListProps<T>) {
  return (
    <ul
      ref={ref}
      id={id}
      role="listbox"
      aria-label={label}
      tabIndex={-1}
      className="select__list"
      style={placement}
      // Pressing in the list must not take the focus from the field.
      onMouseDown={(e) => e.preventDefault()}
    >
      {options.map((o, i) => (
        <li
          key={i}
          id={optionId(i)}
          role="option"
          aria-selected={i === chosenIndex}
          className={cx('select__option', i === active && 'select__option--active')}
          onPointerMove={() => onHover(i)}
          onClick={() => onChoose(i)}
        >
          {o.icon && <span className="select__icon">{o.icon}</span>}
          <span className="select__label">{o.label}</span>
          {i === chosenIndex && <Check className="select__tick" aria-hidden="true" />}
        </li>
      ))}
    </ul>
  );
}
