import type { ReactNode } from 'react';

export type RadioOption<T> = {
  value: T;
  label: string;
  icon?: ReactNode;
  /** Shows the label in its own font (a font chooser's chips). */
  fontFamily?: string;
};

export type RadioGroupProps<T> = {
  value: T;
  options: readonly RadioOption<T>[];
  onChange: (value: T) => void;
  /** Accessible name of the group. */
  label?: string;
};
