/**
 * The place of the missing-tools banner at the top of the download page. It shows nothing yet: the
 * banner itself is not built, and this slot keeps its spot in the page so adding it touches only
 * this file.
 */
export function ToolsBannerSlot() {
  return null;
}
