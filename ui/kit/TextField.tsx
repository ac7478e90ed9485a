import { useId, useState, type InputHTMLAttributes, type ReactNode, type Ref } from 'react';
import { cx } from './cx';
import './TextField.css';

export type TextFieldProps = {
  label: string;
  value: string;
  onChange: (value: string) => void;
  size?: 'md' | 'lg';
  leading?: ReactNode;
  trailing?: ReactNode;
  invalid?: boolean;
  /** Digits of equal width, for numbers that change in place. */
  tabular?: boolean;
  /** Called on Enter (not while an input method is composing). */
  onEnter?: () => void;
  inputRef?: Ref<HTMLInputElement>;
} & Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'size' | 'children'>;

/** A filled text field whose label sits inside and moves up while focused or filled. */
export function TextField({
  label,
  value,
  onChange,
  size = 'md',
  leading,
  trailing,
  invalid = false,
  tabular = false,
  onEnter,
  inputRef,
  id,
  type = 'text',
  placeholder,
  className,
  onFocus,
  onBlur,
  onKeyDown,
  ...rest
}: TextFieldProps) {
  const ownId = useId();
  const inputId = id ?? ownId;
  const [focused, setFocused] = useState(false);
  const raised = focused || value !== '' || !!placeholder;

  return (
    <div
      className={cx(
        'text-field',
        size === 'lg' && 'text-field--lg',
        focused && 'text-field--focused',
        raised && 'text-field--raised',
        invalid && 'text-field--invalid',
        className,
      )}
    >
      {leading && <span className="text-field__leading">{leading}</span>}
      <span className="text-field__main">
        <label className="text-field__label" htmlFor={inputId}>
          {label}
        </label>
        <input
          ref={inputRef}
          id={inputId}
          type={type}
          value={value}
          placeholder={placeholder}
          aria-invalid={invalid || undefined}
          spellCheck={false}
          autoComplete="off"
          autoCorrect="off"
          autoCapitalize="off"
          className={cx('text-field__input', tabular && 'text-field__input--tabular')}
          onChange={(e) => onChange(e.target.value)}
          onFocus={(e) => {
            setFocused(true);
            onFocus?.(e);
          }}
          onBlur={(e) => {
            setFocused(false);
            onBlur?.(e);
          }}
          onKeyDown={(e) => {
            onKeyDown?.(e);
            if (onEnter && e.key === 'Enter' && !e.nativeEvent.isComposing && !e.defaultPrevented) {
              e.preventDefault();
              onEnter();
            }
          }}
          {...rest}
        />
      </span>
      {trailing && <span className="text-field__trailing">{trailing}</span>}
    </div>
  );
}
