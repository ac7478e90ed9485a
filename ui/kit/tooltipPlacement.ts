/** How long the pointer rests on (or focus stays in) an element before its tooltip shows. */
export const kTooltipDelayMs = 350;
/** Distance between the element and its tooltip. */
export const kTooltipGap = 8;
/** Elements whose top is this close to the window's top get their tooltip below. */
const kRoomAbove = 56;
/** The tooltip's centre keeps this far from either window edge. */
const kEdgeMargin = 100;

export type TooltipSpot = {
  /** Horizontal centre of the box. */
  x: number;
  /** The box's bottom edge when above, its top edge when below. */
  y: number;
  above: boolean;
};

/** Where a tooltip goes for an element at `rect` in a window `windowWidth` wide. */
export function placeTooltip(
  rect: { top: number; bottom: number; left: number; width: number },
  windowWidth: number,
): TooltipSpot {
  const above = rect.top > kRoomAbove;
  const centre = rect.left + rect.width / 2;
  // A window narrower than both margins has no allowed range: use its middle.
  const x =
    windowWidth < 2 * kEdgeMargin
      ? windowWidth / 2
      : Math.min(Math.max(centre, kEdgeMargin), windowWidth - kEdgeMargin);
  return { x, y: above ? rect.top - kTooltipGap : rect.bottom + kTooltipGap, above };
}
