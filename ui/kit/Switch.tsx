import { Check } from 'lucide-react';
import { cx } from './cx';
import './Switch.css';

export type SwitchProps = {
  checked: boolean;
  onChange: (next: boolean) => void;
  /** Accessible name; the visible text sits beside the switch. */
  label: string;
  disabled?: boolean;
  id?: string;
};

/** An on/off switch; a click flips it. */
export function Switch({ checked, onChange, label, disabled = false, id }: SwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      id={id}
      aria-checked={checked}
      aria-label={label}
      disabled={disabled}
      className={cx('switch', checked && 'switch--on')}
      onClick={() => onChange(!checked)}
    >
      <span className="switch__handle">
        <Check className="switch__check" aria-hidden="true" strokeWidth={3} />
      </span>
    </button>
  );
}
