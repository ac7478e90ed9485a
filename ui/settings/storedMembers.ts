/**
 * Checks for what the interface reads back from local storage, where any JSON value may stand in
 * place of the one that was written (an older version, a hand edit, a half-written record). Every
 * persisted store reads its stored members through these, so one bad member costs that member
 * alone: a record member takes its default, a list entry is dropped, the rest is kept.
 */

/** Whether a stored value is of the member's type and among its allowed values. */
export type Check<T> = (value: unknown) => value is T;

/** A check for each member of a record. */
export type Checks<T> = { readonly [K in keyof T]-?: Check<T[K]> };

/** A record as read: its known members checked, the stored members it does not know kept beside them. */
export type Kept<T> = T & Record<string, unknown>;

export const isRecord: Check<Record<string, unknown>> = (v): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

export const isText: Check<string> = (v): v is string => typeof v === 'string';

export const isFlag: Check<boolean> = (v): v is boolean => typeof v === 'boolean';

export const isFiniteNumber: Check<number> = (v): v is number => typeof v === 'number' && Number.isFinite(v);

/** One of a closed set of values. */
export function oneOf<const T>(values: readonly T[]): Check<T> {
  return (v): v is T => (values as readonly unknown[]).includes(v);
}

/** A record whose every named member passes its check. */
export function recordOf<T>(checks: Checks<T>): Check<T> {
  return (v): v is T => isRecord(v) && readRecord(v, checks, {}) !== null;
}

/**
 * A stored record, member by member: a member that passes its check is kept; one that fails takes
 * its value in `defaults`, or, when it has none there (a required member), refuses the whole
 * record (null). A stored value that is not a record at all reads as one without members.
 * Members the checks do not name are kept as they were stored.
 */
export function readRecord<T>(stored: unknown, checks: Checks<T>, defaults: NoInfer<T>): Kept<T>;
export function readRecord<T>(stored: unknown, checks: Checks<T>, defaults: NoInfer<Partial<T>>): Kept<T> | null;
export function readRecord<T>(stored: unknown, checks: Checks<T>, defaults: Partial<T>): Kept<T> | null {
  const record = isRecord(stored) ? stored : {};
  let read: Record<string, unknown> = record;
  for (const key of Object.keys(checks) as (keyof T & string)[]) {
    if (checks[key](record[key])) continue;
    if (!Object.hasOwn(defaults, key)) return null;
    if (read === record) read = { ...record };
    read[key] = defaults[key];
  }
  return read as Kept<T>;
}

/** A stored list, entry by entry: `read` gives an entry's value, or null to drop it. Not a list: none. */
export function readList<T>(stored: unknown, read: (entry: unknown) => T | null): T[] {
  if (!Array.isArray(stored)) return [];
  const kept: T[] = [];
  for (const entry of stored) {
    const value = read(entry);
    if (value !== null) kept.push(value);
  }
  return kept;
}
