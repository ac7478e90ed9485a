import type { ReactNode } from 'react';
import { cx } from './cx';
import type { RadioGroupProps, RadioOption } from './radioGroup';
import { useRipple } from './Ripple';
import { useRadioKeys, type RadioItemProps } from './useRadioKeys';

type RadioItemsProps<T> = RadioGroupProps<T> & {
  /** Class of the group. */
  groupClass: string;
  /** Class of every item; the chosen one also gets `${itemClass}--on`. */
  itemClass: string;
  /** What an item shows after its ripple layer. */
  content: (option: RadioOption<T>) => ReactNode;
};

/**
 * A radio group of buttons: arrow keys move the choice (wrapping) and the focus with it, and only
 * the chosen item is in the tab order. Chips and segments differ only in their look.
 */
export function RadioItems<T>({ value, options, onChange, label, groupClass, itemClass, content }: RadioItemsProps<T>) {
  const itemProps = useRadioKeys(
    options.map((o) => o.value),
    value,
    onChange,
  );
  return (
    <div role="radiogroup" aria-label={label} className={groupClass}>
      {options.map((o, i) => (
        <RadioItem
          key={String(o.value)}
          className={cx(itemClass, o.value === value && `${itemClass}--on`, 'interactive')}
          chosen={o.value === value}
          onChoose={() => onChange(o.value)}
          {...itemProps(i)}
        >
          {content(o)}
        </RadioItem>
      ))}
    </div>
  );
}

function RadioItem({
  className,
  chosen,
  onChoose,
  children,
  ...keys
}: { className: string; chosen: boolean; onChoose: () => void; children: ReactNode } & RadioItemProps) {
  const ripple = useRipple();
  return (
    <button
      type="button"
      role="radio"
      aria-checked={chosen}
      className={className}
      onPointerDown={ripple.start}
      onClick={() => {
        if (!chosen) onChoose();
      }}
      {...keys}
    >
      {ripple.layer}
      {children}
    </button>
  );
}
