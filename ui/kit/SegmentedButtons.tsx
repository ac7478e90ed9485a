import { cx } from './cx';
import type { RadioGroupProps, RadioOption } from './radioGroup';
import { useRipple } from './Ripple';
import { useRadioKeys, type RadioItemProps } from './useRadioKeys';
import './SegmentedButtons.css';

/** A radio group drawn as a row of segments in one pill. */
export function SegmentedButtons<T>({ value, options, onChange, label }: RadioGroupProps<T>) {
  const itemProps = useRadioKeys(
    options.map((o) => o.value),
    value,
    onChange,
  );
  return (
    <div role="radiogroup" aria-label={label} className="segments">
      {options.map((o, i) => (
        <Segment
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

function Segment<T>({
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
      className={cx('segment', chosen && 'segment--on', 'interactive')}
      onPointerDown={ripple.start}
      onClick={() => {
        if (!chosen) onChoose();
      }}
      {...keys}
    >
      {ripple.layer}
      {option.icon && <span className="segment__icon">{option.icon}</span>}
      <span className="segment__label">{option.label}</span>
    </button>
  );
}
