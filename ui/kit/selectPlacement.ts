export const kOptionHeight = 44;
/** The list's padding, top and bottom together. */
const kListPadding = 16;
const kExpectedCap = 264;
const kMaxListHeight = 256;
const kGap = 6;
/** Space kept free below the list before it prefers to open above. */
const kSpareBelow = 16;
const kMinWidth = 200;
/** Least distance between the list and the window's edge when it has to shrink. */
const kEdge = 8;

export type FieldRect = { top: number; bottom: number; left: number; width: number };

/** Fixed-position box of the list: `top` when it opens below the field, `bottom` when above. */
export type ListPlacement = { left: number; width: number; maxHeight: number } & (
  | { top: number; bottom?: never }
  | { bottom: number; top?: never }
);

/** Where the list of `optionCount` options opens for a field at `field` in a window `windowHeight` high. */
export function placeSelectList(field: FieldRect, optionCount: number, windowHeight: number): ListPlacement {
  const expected = Math.min(optionCount * kOptionHeight + kListPadding, kExpectedCap);
  const roomBelow = windowHeight - field.bottom;
  const above = roomBelow < expected + kSpareBelow && field.top > expected;
  const width = Math.max(field.width, kMinWidth);
  // A list that does not fit where it opens scrolls within the window rather than running off it.
  const fit = (room: number) => Math.max(Math.min(kMaxListHeight, room - kGap - kEdge), kOptionHeight + kListPadding);
  if (above) {
    return { left: field.left, width, bottom: windowHeight - field.top + kGap, maxHeight: fit(field.top) };
  }
  return { left: field.left, width, top: field.bottom + kGap, maxHeight: fit(roomBelow) };
}
