/**
 * Reads a colour as written in the settings: an optional leading "#", then three digits (each
 * doubled), six (red, green, blue) or eight (alpha first, then red, green, blue). The result is
 * an opaque ARGB number, the alpha always dropped; anything else gives null.
 */
export function parseSeed(text: string): number | null {
  let hex = text.startsWith('#') ? text.slice(1) : text;
  if (!/^[0-9a-fA-F]*$/.test(hex)) return null;
  if (hex.length === 3) hex = [...hex].map((d) => d + d).join('');
  else if (hex.length === 8) hex = hex.slice(2);
  else if (hex.length !== 6) return null;
  return (0xff000000 | parseInt(hex, 16)) >>> 0;
}

/** "R G B" in decimal, the form the colour variables hold so that styles can add an opacity. */
export function rgbTriplet(argb: number): string {
  return `${(argb >> 16) & 0xff} ${(argb >> 8) & 0xff} ${argb & 0xff}`;
}
