import { Check, ChevronDown } from 'lucide-react';
import { useCallback, useId, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { cx } from './cx';
import { placeSelectList, type ListPlacement } from './selectPlacement';
import { useDismiss } from './useDismiss';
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
  const [active, setActive] = useState(0);
  // Keyboard moves and opening bring the highlight into view; hovering must not scroll the list.
  const reveal = useRef(false);

  const open = placement !== null;
  const chosenIndex = options.findIndex((o) => o.value === value);
  const chosen = options[chosenIndex];
  const n = options.length;

  const close = useCallback(() => setPlacement(null), []);
  // Escape too: the open list is the innermost layer, so it closes alone, even inside a dialog.
  useDismiss(open, [fieldRef, listRef], close);

  const openList = () => {
    const field = fieldRef.current;
    if (!field || n === 0) return;
    setActive(Math.max(chosenIndex, 0));
    reveal.current = true;
    setPlacement(placeSelectList(field.getBoundingClientRect(), n, window.innerHeight));
  };

  const choose = (i: number) => {
    const option = options[i];
    close();
    fieldRef.current?.focus();
    if (option && option.value !== value) onChange(option.value);
  };

  const move = (to: number) => {
    reveal.current = true;
    setActive(to);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (!open) {
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp' || e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        openList();
      }
      return;
    }
    switch (e.key) {
      case 'ArrowDown':
        move((active + 1) % n);
        break;
      case 'ArrowUp':
        move((active - 1 + n) % n);
        break;
      case 'Home':
        move(0);
        break;
      case 'End':
        move(n - 1);
        break;
      case 'Enter':
      case ' ':
        choose(active);
        break;
      case 'Tab':
        close();
        return;
      default:
        return;
    }
    e.preventDefault();
  };

  useLayoutEffect(() => {
    const list = listRef.current;
    const item = list?.children[active] as HTMLElement | undefined;
    if (!open || !reveal.current || !list || !item) return;
    reveal.current = false;
    const pad = 8;
    if (item.offsetTop - pad < list.scrollTop) {
      list.scrollTop = item.offsetTop - pad;
    } else if (item.offsetTop + item.offsetHeight + pad > list.scrollTop + list.clientHeight) {
      list.scrollTop = item.offsetTop + item.offsetHeight + pad - list.clientHeight;
    }
  }, [open, active]);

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
        aria-activedescendant={open ? optionId(active) : undefined}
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
          <ul
            ref={listRef}
            id={listId}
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
                onPointerMove={() => setActive(i)}
                onClick={() => choose(i)}
              >
                {o.icon && <span className="select__icon">{o.icon}</span>}
                <span className="select__label">{o.label}</span>
                {i === chosenIndex && <Check className="select__tick" aria-hidden="true" />}
              </li>
            ))}
          </ul>,
          document.body,
        )}
    </>
  );
}
