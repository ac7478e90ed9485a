import type { ReactNode } from 'react';
import './PlaceholderPage.css';

/** A page of a coming version: its name and a line saying what is there today. */
export function PlaceholderPage({ title, text, children }: { title: string; text: string; children?: ReactNode }) {
  return (
    <section className="placeholder-page">
      <h1 className="placeholder-page__title">{title}</h1>
      <p className="placeholder-page__text">{text}</p>
      {children}
    </section>
  );
}
