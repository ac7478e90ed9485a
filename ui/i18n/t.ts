import en from './en.json';

export type Dict = Record<string, string>;

// English for now; choosing the language comes with the settings page.
const dict: Dict = en;

/** Text for `key`, with every "{name}" replaced by `vars[name]`. */
export function t(key: string, vars?: Record<string, string | number>): string {
  const text = dict[key];
  if (text === undefined) return key;
  if (!vars) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) =>
    Object.hasOwn(vars, name) ? String(vars[name]) : whole,
  );
}

/**
 * Display text for a failure text from the backend. "@code|detail" is looked
 * up as "e.code" with the detail in "{d}"; anything else is shown as is.
 */
export function tr(text: string): string {
  if (!text.startsWith('@')) return text;
  const bar = text.indexOf('|');
  const code = bar < 0 ? text.slice(1) : text.slice(1, bar);
  const detail = bar < 0 ? '' : text.slice(bar + 1);
  return t(`e.${code}`, { d: detail });
}
