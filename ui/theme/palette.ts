import { DEFAULT_SETTINGS } from '../settings/useSettingsStore';

export interface Swatch {
  hex: string;
  /** Also the label: the dictionary key is "c." followed by the name. */
  name: string;
}

/** The seed colours offered on the settings page, in the order they are shown. */
export const SEED_PALETTE: readonly Swatch[] = [
  { hex: '#F44336', name: 'red' },
  { hex: '#E91E63', name: 'pink' },
  { hex: '#9C27B0', name: 'purple' },
  { hex: '#673AB7', name: 'deepPurple' },
  { hex: '#3F51B5', name: 'indigo' },
  { hex: '#2196F3', name: 'blue' },
  { hex: '#00BCD4', name: 'cyan' },
  { hex: '#009688', name: 'teal' },
  { hex: '#4CAF50', name: 'green' },
  { hex: '#8BC34A', name: 'lightGreen' },
  { hex: '#CDDC39', name: 'lime' },
  { hex: '#FFC107', name: 'amber' },
  { hex: '#FF9800', name: 'orange' },
  { hex: '#FF5722', name: 'deepOrange' },
  { hex: '#795548', name: 'brown' },
  { hex: '#607D8B', name: 'blueGrey' },
];

export const DEFAULT_SEED = DEFAULT_SETTINGS.seed;

export function swatchLabelKey(swatch: Swatch): string {
  return `c.${swatch.name}`;
}
