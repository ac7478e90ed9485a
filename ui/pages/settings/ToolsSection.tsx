import { Box, Download, Film, RefreshCw } from 'lucide-react';
import { FailureMessage } from '../../feedback/FailureMessage';
import { ProgressBar } from '../../feedback/ProgressBar';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { Switch } from '../../kit/Switch';
import { useSettingsStore } from '../../settings/useSettingsStore';
import {
  installTools,
  kToolNames,
  kTools,
  updateCheck,
  useToolStore,
  type ToolId,
  type UpdateInfo,
} from '../../stores/useToolStore';
import './ToolsSection.css';

const kIcons: Record<ToolId, typeof Box> = { ytdlp: Download, ffmpeg: Film, deno: Box };

type RowState = 'checking' | 'installed' | 'missing';

/** What a tool's row says: its state and its status line. */
export function toolLine(
  id: ToolId,
  version: string | null | undefined,
  outdated: UpdateInfo | null,
): [RowState, string] {
  if (version === undefined) return ['checking', t('tool.checking')];
  if (version === null) {
    if (id === 'deno') return ['missing', t('tool.denoHint')];
    return ['missing', t('tool.missing')];
  }
  let line = version === '' ? t('tool.installedNoVer') : t('tool.installed', { v: version });
  if (id === 'ytdlp' && outdated) line += ` · → ${outdated.latest}`;
  return ['installed', line];
}

/** Why the tool's last installation failed, kept until the user installs again or dismisses it. */
function InstallFailure({ message }: { message: string }) {
  return (
    <div className="tools-row__failure">
      <FailureMessage message={message} textClassName="tools-row__failure-text t-small" />
    </div>
  );
}

function ToolRow({ id }: { id: ToolId }) {
  useLanguage();
  // undefined while no check has answered yet
  const version = useToolStore((s) => (s.status ? s.status[id] : undefined));
  const outdated = useToolStore((s) => (id === 'ytdlp' ? s.outdated : null));
  const installing = useToolStore((s) => s.installing);
  const percent = useToolStore((s) => s.progress[id]);
  const failure = useToolStore((s) => (s.failure?.tool === id ? s.failure.message : null));
  const [state, line] = toolLine(id, version, outdated);
  const Icon = kIcons[id];
  const name = kToolNames[id];
  const button = version === null ? t('tool.install') : id === 'ytdlp' && version !== undefined ? t('tool.update') : null;
  return (
    <li className={id === 'deno' ? 'tools-row tools-row--optional' : 'tools-row'} id={`tool-${id}`} data-state={state}>
      <div className="tools-row__main">
        <span className="tools-row__tile" aria-hidden>
          <Icon size={22} />
        </span>
        <div className="tools-row__text">
          <p className="tools-row__name t-title">
            {name}
            {id === 'deno' && <span className="tools-row__chip">{t('tool.recommended')}</span>}
          </p>
          <p className="tools-row__line t-small">{line}</p>
        </div>
        {button !== null && (
          <Button
            variant={version === null ? 'filled' : 'tonal'}
            size="sm"
            disabled={installing}
            aria-label={`${button} ${name}`}
            onClick={() => void installTools([id])}
          >
            {button}
          </Button>
        )}
      </div>
      {failure !== null && <InstallFailure message={failure} />}
      {percent !== undefined && (
        <div className="tools-row__progress">
          <ProgressBar value={percent} indeterminate={percent >= 100} label={name} />
        </div>
      )}
    </li>
  );
}

function UpdatesRow() {
  useLanguage();
  const checking = useToolStore((s) => s.checking);
  const on = useSettingsStore((s) => s.s.checkUpdates);
  return (
    <li className="tools-row tools-row--updates">
      <div className="tools-row__main">
        <span className="tools-row__tile" aria-hidden>
          <RefreshCw size={22} />
        </span>
        <div className="tools-row__text">
          <p className="tools-row__name t-title" id="tools-updates-title">
            {t('set.updates')}
          </p>
          <p className="tools-row__line t-small">{t('set.updatesDesc')}</p>
        </div>
        <div className="tools-row__controls">
          <Button variant="tonal" size="sm" disabled={checking} onClick={() => void updateCheck(true)}>
            {checking ? t('tool.checkingNow') : t('b.check')}
          </Button>
          <Switch
            checked={on}
            label={t('set.updates')}
            onChange={(next) => useSettingsStore.getState().set({ checkUpdates: next })}
          />
        </div>
      </div>
    </li>
  );
}

/** The Tools section's content: each tool with its state and button, then the update check. */
export function ToolsSection() {
  useLanguage();
  return (
    <div className="tools-section">
      <p className="tools-section__desc">{t('set.toolsDesc')}</p>
      <ul className="tools-section__card">
        {kTools.map((id) => (
          <ToolRow key={id} id={id} />
        ))}
        <UpdatesRow />
      </ul>
    </div>
  );
}
