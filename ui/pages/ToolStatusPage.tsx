import { RotateCcw } from 'lucide-react';
import { t, tr } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { Button } from '../kit/Button';
import { refreshTools, useToolStore, type ToolId } from '../stores/useToolStore';
import './ToolStatusPage.css';

const TOOLS: ReadonlyArray<{ id: ToolId; name: string }> = [
  { id: 'ytdlp', name: 'yt-dlp' },
  { id: 'ffmpeg', name: 'ffmpeg' },
  { id: 'deno', name: 'Deno' },
];

type RowState = 'checking' | 'installed' | 'missing';

function describe(version: string | null | undefined): [RowState, string] {
  if (version === undefined) return ['checking', t('tool.checking')];
  if (version === null) return ['missing', t('tool.missing')];
  if (version === '') return ['installed', t('tool.installedNoVer')];
  return ['installed', t('tool.installed', { v: version })];
}

function ToolRow({ id, name }: { id: ToolId; name: string }) {
  useLanguage();
  // undefined while no check has answered yet
  const version = useToolStore((s) => (s.status ? s.status[id] : undefined));
  const [state, text] = describe(version);
  return (
    <li className="tool-row" id={`tool-${id}`} data-state={state}>
      <span className="tool-name">{name}</span>
      <span className="tool-state">{text}</span>
    </li>
  );
}

function ToolsError() {
  useLanguage();
  const error = useToolStore((s) => s.error);
  if (error === null) return null;
  return (
    <p className="tools-error" id="tools-error" role="alert">
      {tr(error)}
    </p>
  );
}

function RecheckButton() {
  useLanguage();
  const checking = useToolStore((s) => s.checking);
  return (
    <Button
      id="recheck"
      variant="tonal"
      icon={<RotateCcw size={18} />}
      disabled={checking}
      onClick={() => void refreshTools()}
    >
      {t('act.retry')}
    </Button>
  );
}

export function ToolStatusPage() {
  useLanguage();
  return (
    <section className="tool-page">
      <h1>{t('set.tools')}</h1>
      <p className="tool-page__desc">{t('set.toolsDesc')}</p>
      <ul className="tool-list">
        {TOOLS.map((tool) => (
          <ToolRow key={tool.id} {...tool} />
        ))}
      </ul>
      <ToolsError />
      <div className="tool-page__actions">
        <RecheckButton />
      </div>
    </section>
  );
}
