import { CircleAlert, CircleArrowUp, Download, Sparkles, TriangleAlert, X } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { FailureDetails } from '../../feedback/FailureDetails';
import { ProgressBar } from '../../feedback/ProgressBar';
import { failureParts, t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { IconButton } from '../../kit/IconButton';
import {
  dismissToolFailure,
  installTools,
  kToolNames,
  useToolStore,
  type ToolFailure,
} from '../../stores/useToolStore';
import { bannerCase, bannerPercent, denoPutOff, missingText, missingTitle, putOffDeno } from './toolsBanner';
import './ToolsBannerSlot.css';

type Tone = 'warning' | 'info' | 'error';

interface BannerProps {
  tone: Tone;
  icon: ReactNode;
  title: string;
  text: string;
  /** Under the text, such as a failure's details. */
  more?: ReactNode;
  /** The text is announced when it appears. */
  alert?: boolean;
  children: ReactNode;
}

function Banner({ tone, icon, title, text, more, alert, children }: BannerProps) {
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
        <p className="tools-banner__desc" role={alert ? 'alert' : undefined}>
          {text}
        </p>
        {more}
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

/** An installation that failed: what happened, the tool's own words behind it, and a button that puts it away. */
function FailureBanner({ failure }: { failure: ToolFailure }) {
  useLanguage();
  const { text, detail } = failureParts(failure.message);
  return (
    <Banner
      tone="error"
      icon={<CircleAlert size={22} />}
      title={t('ban.installFailed', { tool: kToolNames[failure.tool] })}
      text={text !== '' ? text : t('e.unknown')}
      more={<FailureDetails detail={detail} className="tools-banner__details" />}
      alert
    >
      <IconButton className="tools-banner__dismiss" label={t('b.close')} icon={<X size={20} />} onClick={dismissToolFailure} />
    </Banner>
  );
}

/**
 * The banner at the top of the download page: a failed installation until it is put away, else
 * missing tools with a button that installs them, a newer yt-dlp, or the suggestion to add deno,
 * which "Later" puts off until the app is closed.
 */
export function ToolsBannerSlot() {
  useLanguage();
  const status = useToolStore((s) => s.status);
  const outdated = useToolStore((s) => s.outdated);
  const installing = useToolStore((s) => s.installing);
  const failure = useToolStore((s) => s.failure);
  const [later, setLater] = useState(denoPutOff);
  const shown = bannerCase(status, outdated, later);
  if (failure) return <FailureBanner failure={failure} />;
  if (!shown) return null;

  if (shown.kind === 'missing') {
    return (
      <Banner
        tone="warning"
        icon={<TriangleAlert size={22} />}
        title={missingTitle(shown.names)}
        text={missingText(shown.names)}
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
