import type { ReactNode } from 'react';
import './SettingsSection.css';

/** The page's sections, in order; each is the element "sec-" + its id. */
export const SECTION_IDS = ['appearance', 'downloads', 'network', 'window', 'tools'] as const;
export type SectionId = (typeof SECTION_IDS)[number];

export const sectionElementId = (id: SectionId) => `sec-${id}`;

/** A titled section of the settings page: its heading and one card of rows (or content that brings its own). */
export function SettingsSection({
  id,
  icon,
  title,
  card = true,
  children,
}: {
  id: SectionId;
  icon: ReactNode;
  title: string;
  card?: boolean;
  children: ReactNode;
}) {
  const headingId = `${sectionElementId(id)}-title`;
  return (
    <section id={sectionElementId(id)} className="set-section" aria-labelledby={headingId}>
      <h2 id={headingId} className="set-section__heading">
        <span className="set-section__icon" aria-hidden="true">
          {icon}
        </span>
        {title}
      </h2>
      {card ? <div className="set-card">{children}</div> : children}
    </section>
  );
}
