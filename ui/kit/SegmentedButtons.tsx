import type { RadioGroupProps } from './radioGroup';
import { RadioItems } from './RadioItems';
import './SegmentedButtons.css';

/** A radio group drawn as a row of segments in one pill. */
export function SegmentedButtons<T>(props: RadioGroupProps<T>) {
  return (
    <RadioItems
      {...props}
      groupClass="segments"
      itemClass="segment"
      content={(option) => (
        <>
          {option.icon && <span className="segment__icon">{option.icon}</span>}
          <span className="segment__label">{option.label}</span>
        </>
      )}
    />
  );
}
