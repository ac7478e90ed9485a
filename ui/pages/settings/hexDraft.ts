/** What the hex field makes of the text typed into it. */
export interface HexDraft {
  /** The colour to store, upper-cased, when the text names one; null otherwise. */
  seed: string | null;
  /** The field shows the invalid style: something is typed and it is not a colour. */
  invalid: boolean;
}

/**
 * Reads the hex field's text: trimmed, with "#" put in front when missing, it is a colour when it
 * is "#" and exactly six hex digits, in either case.
 */
export function readHexDraft(text: string): HexDraft {
  const trimmed = text.trim();
  const candidate = trimmed === '' || trimmed.startsWith('#') ? trimmed : `#${trimmed}`;
  const valid = /^#[0-9a-f]{6}$/i.test(candidate);
  return { seed: valid ? candidate.toUpperCase() : null, invalid: text !== '' && !valid };
}
