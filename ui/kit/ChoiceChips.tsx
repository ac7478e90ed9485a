import { Check } from 'lucide-react';
import type { RadioGroupProps } from './radioGroup';
import { RadioItems } from './RadioItems';
import './ChoiceChips.css';

/** A radio group drawn as chips that wrap onto several lines; the chosen one shows a check mark. */
export function ChoiceChips<T>(props: RadioGroupProps<T>) {
  return (
    <RadioItems
      {...props}
      groupClass="chips"
      itemClass="chip"
      content={(option) => (
        <>
          <span className="chip__check" aria-hidden="true">
            <Check strokeWidth={2.5} />
          </span>
          {option.icon && <span className="chip__icon">{option.icon}</span>}
          <span className="chip__label" style={option.fontFamily ? { fontFamily: option.fontFamily } : undefined}>
            {option.label}
          </span>
        </>
      )}
    />
  );
}
