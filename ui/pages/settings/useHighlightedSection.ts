import { useEffect, useState } from 'react';
import { scrollParent } from '../../lib/scrollParent';
import { SECTION_IDS, sectionElementId, type SectionId } from './SettingsSection';

/** Of the sections now inside the band, the one whose top is highest; null when none is. */
export function highestInside(entries: readonly IntersectionObserverEntry[]): SectionId | null {
  let best: IntersectionObserverEntry | null = null;
  for (const e of entries) {
    if (e.isIntersecting && (best === null || e.boundingClientRect.top < best.boundingClientRect.top)) best = e;
  }
  return best ? (best.target.id.slice('sec-'.length) as SectionId) : null;
}

/**
 * The section the tab bar highlights: the sections are watched in a band across the upper part of
 * the page area (90 px below its top down to 60 % of its height above its bottom); at each change
 * the highest of those reported inside wins, and when none is, the highlight stays.
 */
export function useHighlightedSection(): SectionId {
  const [current, setCurrent] = useState<SectionId>('appearance');

  useEffect(() => {
    const sections = SECTION_IDS.map((id) => document.getElementById(sectionElementId(id))).filter(
      (el): el is HTMLElement => el !== null,
    );
    if (sections.length === 0 || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        const inside = highestInside(entries);
        if (inside !== null) setCurrent(inside);
      },
      { root: scrollParent(sections[0]!), rootMargin: '-90px 0px -60% 0px' },
    );
    for (const el of sections) observer.observe(el);
    return () => observer.disconnect();
  }, []);

  return current;
}

/** Scrolls the page area until the section's top is 5 rem below the area's top. */
export function scrollToSection(id: SectionId): void {
  const section = document.getElementById(sectionElementId(id));
  if (!section) return;
  const scroller = scrollParent(section);
  const margin = 5 * parseFloat(getComputedStyle(document.documentElement).fontSize);
  const areaTop = scroller ? scroller.getBoundingClientRect().top : 0;
  const from = scroller ? scroller.scrollTop : window.scrollY;
  const top = from + section.getBoundingClientRect().top - areaTop - margin;
  const behavior = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ? 'auto' : 'smooth';
  (scroller ?? window).scrollTo({ top, behavior });
}
