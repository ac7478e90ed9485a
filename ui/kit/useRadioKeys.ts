import { useRef, type KeyboardEvent } from 'react';

const kSteps: Record<string, number> = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

export type RadioItemProps = {
  ref: (el: HTMLElement | null) => void;
  tabIndex: number;
  onKeyDown: (e: KeyboardEvent<HTMLElement>) => void;
};

/**
 * Keyboard of a radio group: the arrow keys choose the next or previous item, wrapping around,
 * and move the focus to it; only the chosen item (the first when none is) is in the tab order.
 */
export function useRadioKeys<T>(
  values: readonly T[],
  value: T,
  onChange: (value: T) => void,
): (index: number) => RadioItemProps {
  const items = useRef<(HTMLElement | null)[]>([]);
  const chosen = values.indexOf(value);
  const tabStop = chosen >= 0 ? chosen : 0;

  return (index) => ({
    ref: (el) => {
      items.current[index] = el;
    },
    tabIndex: index === tabStop ? 0 : -1,
    onKeyDown: (e) => {
      const step = kSteps[e.key];
      if (step === undefined || e.altKey || e.ctrlKey || e.metaKey) return;
      e.preventDefault();
      const n = values.length;
      const to = (((index + step) % n) + n) % n;
      items.current[to]?.focus();
      if (values[to] !== value) onChange(values[to] as T);
    },
  });
}
