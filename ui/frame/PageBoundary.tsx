import { Component, type ReactNode } from 'react';
import { RotateCcw, TriangleAlert } from 'lucide-react';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { Button } from '../kit/Button';
import { useSettingsStore } from '../settings/useSettingsStore';
import { forgetUnfinished } from '../stores/unfinishedLinks';
import type { Page } from '../stores/useFrameStore';
import { useHistoryStore } from '../stores/useHistoryStore';
import { setInputText } from '../stores/useInputStore';
import { queue } from '../stores/queueActions';
import '../kit/surface.css';
import './PageBoundary.css';

interface PageReset {
  text: string;
  label: string;
  /** Puts the data the page draws from back to a state it can draw. */
  reset: () => void;
}

/** What a failed page says, and how its button resets the data the page draws from. */
function pageReset(page: Page): PageReset {
  switch (page) {
    case 'download':
      return {
        text: t('pf.download'),
        label: t('pf.reset.download'),
        reset: () => {
          queue.stopAll();
          queue.clearFinished();
          setInputText('');
          forgetUnfinished();
        },
      };
    case 'history':
      return { text: t('pf.history'), label: t('pf.reset.history'), reset: () => useHistoryStore.getState().clear() };
    case 'settings':
      return { text: t('pf.settings'), label: t('pf.reset.settings'), reset: () => useSettingsStore.getState().reset() };
  }
}

/** In place of a page that failed to draw: what happened, and a button that resets its data. */
function PageFailure({ page, onReset }: { page: Page; onReset: () => void }) {
  useLanguage();
  const { text, label, reset } = pageReset(page);
  const titleId = `page-failure-${page}`;
  return (
    <section className="page-failure surface-card" aria-labelledby={titleId}>
      <TriangleAlert className="page-failure__icon" size={40} aria-hidden="true" />
      <h1 id={titleId} className="page-failure__title t-headline">
        {t('pf.title')}
      </h1>
      <p className="page-failure__text">{text}</p>
      <p className="page-failure__text">{t('pf.others')}</p>
      <Button
        className="page-failure__reset"
        variant="errorTonal"
        icon={<RotateCcw size={18} />}
        onClick={() => {
          reset();
          onReset();
        }}
      >
        {label}
      </Button>
    </section>
  );
}

interface PageBoundaryProps {
  page: Page;
  /** The page shown in the window; when it changes the page is drawn anew, so a visit elsewhere tries again. */
  shown: Page;
  children: ReactNode;
}

/**
 * One page, kept apart from the frame: a fault while it draws shows `PageFailure` in its place,
 * and the title bar and the navigation stay usable.
 */
export class PageBoundary extends Component<PageBoundaryProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidUpdate(previous: PageBoundaryProps): void {
    if (this.state.failed && previous.shown !== this.props.shown) this.setState({ failed: false });
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return <PageFailure page={this.props.page} onReset={() => this.setState({ failed: false })} />;
  }
}
