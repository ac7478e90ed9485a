import type { ReactNode } from 'react';
import { ArrowDownToLine, History, Info, Settings } from 'lucide-react';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { cx } from '../kit/cx';
import { useActivity } from './useActivity';
import { setAboutOpen, showPage, useFrameStore, type Page } from '../stores/useFrameStore';
import './NavRail.css';

interface NavItemProps {
  id: string;
  label: string;
  icon: ReactNode;
  current?: boolean;
  badge?: number;
  className?: string;
  onClick: () => void;
}

function NavItem({ id, label, icon, current = false, badge = 0, className, onClick }: NavItemProps) {
  return (
    <button
      type="button"
      id={id}
      className={cx('nav-item', className)}
      aria-current={current ? 'page' : undefined}
      onClick={onClick}
    >
      <span className="nav-item__indicator">
        {icon}
        {badge > 0 && <span className="nav-item__badge">{badge}</span>}
      </span>
      <span className="nav-item__label">{label}</span>
    </button>
  );
}

const kPages: ReadonlyArray<{ page: Page; key: string; icon: ReactNode }> = [
  { page: 'download', key: 'nav.download', icon: <ArrowDownToLine aria-hidden /> },
  { page: 'history', key: 'nav.history', icon: <History aria-hidden /> },
  { page: 'settings', key: 'nav.settings', icon: <Settings aria-hidden /> },
];

/** The pages down the left side (a bar along the bottom on narrow windows), About at the far end. */
export function NavRail() {
  useLanguage();
  const page = useFrameStore((s) => s.page);
  const { activeCount } = useActivity();
  return (
    <nav className="nav-rail">
      {kPages.map((item) => (
        <NavItem
          key={item.page}
          id={`nav-${item.page}`}
          label={t(item.key)}
          icon={item.icon}
          current={page === item.page}
          badge={item.page === 'download' ? activeCount : 0}
          onClick={() => showPage(item.page)}
        />
      ))}
      <NavItem
        id="nav-about"
        className="nav-item--about"
        label={t('nav.about')}
        icon={<Info aria-hidden />}
        onClick={() => setAboutOpen(true)}
      />
    </nav>
  );
}
