import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SectionTabs } from './SectionTabs';
import { kFocusRingRoom } from './useStickyBarPadding';
import { hiddenEnds, kPeek, revealLeft } from './useTabInView';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the tab strip', () => {
  // A strip 300 px wide over 700 px of tabs: it scrolls from 0 to 400.
  const strip = (scrollLeft: number) => ({ scrollLeft, clientWidth: 300, scrollWidth: 700 });

  it.each([
    { name: 'a tab in view stays put', scrollLeft: 100, tab: [200, 100], left: 100 },
    { name: 'a tab past the right end comes in with room after it', scrollLeft: 0, tab: [500, 100], left: 300 + kPeek },
    { name: 'a tab before the left end comes in with room before it', scrollLeft: 400, tab: [200, 100], left: 200 - kPeek },
    { name: 'the first tab scrolls to the start', scrollLeft: 200, tab: [6, 100], left: 0 },
    { name: 'the last tab scrolls no further than the end', scrollLeft: 0, tab: [594, 100], left: 400 },
  ])('$name', ({ scrollLeft, tab, left }) => {
    expect(revealLeft(strip(scrollLeft), { offsetLeft: tab[0]!, offsetWidth: tab[1]! })).toBe(left);
  });

  it.each([
    { scrollLeft: 0, clientWidth: 300, scrollWidth: 300, ends: { start: false, end: false } },
    { scrollLeft: 0, clientWidth: 300, scrollWidth: 700, ends: { start: false, end: true } },
    { scrollLeft: 200, clientWidth: 300, scrollWidth: 700, ends: { start: true, end: true } },
    { scrollLeft: 399.5, clientWidth: 300, scrollWidth: 700, ends: { start: true, end: false } },
  ])('hides tabs at $ends when scrolled to $scrollLeft of $scrollWidth', ({ ends, ...s }) => {
    expect(hiddenEnds(s)).toEqual(ends);
  });
});

it('pads the scroller by the bar and the ring room while the bar is shown, and no longer once it goes', () => {
  const kBar = 64;
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.classList.contains('set-tabs') ? kBar : 0;
  });
  const scroller = document.createElement('div');
  scroller.style.overflowY = 'auto';
  document.body.append(scroller);

  const { unmount } = render(<SectionTabs />, { container: scroller.appendChild(document.createElement('div')) });
  expect(scroller.style.scrollPaddingTop).toBe(`${kBar + kFocusRingRoom}px`);

  unmount();
  expect(scroller.style.scrollPaddingTop).toBe('');
  scroller.remove();
});
