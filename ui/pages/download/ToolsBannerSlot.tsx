import { CircleArrowUp, Download, Sparkles, TriangleAlert } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { ProgressBar } from '../../feedback/ProgressBar';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { canInstallAll, installTools, useToolStore } from '../../stores/useToolStore';
import { bannerCase, bannerPercent, denoPutOff, missingText, missingTitle, putOffDeno } from './toolsBanner';
import './ToolsBannerSlot.css';

type Tone = 'warning' | 'info';

function Banner({ tone, icon, title, text, children }: { tone: Tone; icon: ReactNode; title: string; text: string; children: ReactNode }) {
  useLanguage();
  const installing = useToolStore((s) => s.installing);
  const percent = useToolStore((s) => bannerPercent(s.progress));
  return (
    <section className={`tools-banner tools-banner--${tone}`} id="tools-banner" aria-labelledby="tools-banner-title">
      <span className="tools-banner__icon" aria-hidden>
        {icon}
      </span>
      <div className="tools-banner__text">
        <p id="tools-banner-title" className="tools-banner__title">
          {title}
        </p>
        <p className="tools-banner__desc">{text}</p>
      </div>
      <div className="tools-banner__actions">{children}</div>
      {installing && (
        <div className="tools-banner__progress">
          <ProgressBar value={percent} indeterminate={percent < 0 || percent >= 100} label={title} />
        </div>
      )}
    </section>
  );
}

/**
 * The banner at the top of the download page: missing tools with a button that installs them, a
 * newer yt-dlp, or the suggestion to add deno, which "Later" puts off until the app is closed.
 */
export function ToolsBannerSlot() {
  useLanguage();
  const status = useToolStore((s) => s.status);
  const outdated = useToolStore((s) => s.outdated);
  const installing = useToolStore((s) => s.installing);
  const [later, setLater] = useState(denoPutOff);
  const shown = bannerCase(status, outdated, canInstallAll, later);
  if (!shown) return null;

  if (shown.kind === 'missing') {
    return (
      <Banner
        tone="warning"
        icon={<TriangleAlert size={22} />}
        title={missingTitle(shown.names)}
        text={missingText(shown)}
      >
        {shown.install.length > 0 && (
          <Button size="sm" icon={<Download size={18} />} disabled={installing} onClick={() => void installTools(shown.install)}>
            {t('ban.install')}
          </Button>
        )}
      </Banner>
    );
  }
  if (shown.kind === 'outdated') {
    return (
      <Banner
        tone="info"
        icon={<CircleArrowUp size={22} />}
        title={t('ban.updateTitle')}
        text={`${shown.current} → ${shown.latest}`}
      >
        <Button size="sm" disabled={installing} onClick={() => void installTools(['ytdlp'])}>
          {t('b.updateNow')}
        </Button>
      </Banner>
    );
  }
  return (
    <Banner tone="info" icon={<Sparkles size={22} />} title={t('ban.denoTitle')} text={t('ban.denoDesc')}>
      <Button
        variant="text"
        size="sm"
        onClick={() => {
          putOffDeno();
          setLater(true);
        }}
      >
        {t('ban.later')}
      </Button>
      <Button size="sm" variant="tonal" disabled={installing} onClick={() => void installTools(['deno'])}>
        {t('ban.denoInstall')}
      </Button>
    </Banner>
  );
}
