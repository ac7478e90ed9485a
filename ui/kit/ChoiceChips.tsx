import { Check } from 'lucide-react';
import { cx } from './cx';
import type { RadioGroupProps, RadioOption } from './radioGroup';
import { useRipple } from './Ripple';
import { useRadioKeys, type RadioItemProps } from './useRadioKeys';
import './ChoiceChips.css';

/** A radio group drawn as chips that wrap onto several lines. */
export function ChoiceChips<T>({ value, options, onChange, label }: RadioGroupProps<T>) {
  const itemProps = useRadioKeys(
    options.map((o) => o.value),
    value,
    onChange,
  );
  return (
    <div role="radiogroup" aria-label={label} className="chips">
      {options.map((o, i) => (
        <Chip
          key={String(o.value)}
          option={o}
          chosen={o.value === value}
          onChoose={() => onChange(o.value)}
          {...itemProps(i)}
        />
      ))}
    </div>
  );
}

function Chip<T>({
  option,
  chosen,
  onChoose,
  ...keys
}: { option: RadioOption<T>; chosen: boolean; onChoose: () => void } & RadioItemProps) {
  const ripple = useRipple();
  return (
    <button
      type="button"
      role="radio"
      aria-checked={chosen}
      className={cx('chip', chosen && 'chip--on', 'interactive')}
      onPointerDown={ripple.start}
      onClick={() => {
        if (!chosen) onChoose();
      }}
      {...keys}
    >
      {ripple.layer}
      <span className="chip__check" aria-hidden="true">
        <Check strokeWidth={2.5} />
      </span>
      {option.icon && <span className="chip__icon">{option.icon}</span>}
      <span className="chip__label" style={option.fontFamily ? { fontFamily: option.fontFamily } : undefined}>
        {option.label}
      </span>
    </button>
  );
}
