import { Download, FolderOpen, Link, RotateCcw, Search, Trash2, X } from 'lucide-react';
import { useState } from 'react';
import { qualityLabel } from '../i18n/qualityLabel';
import { t } from '../i18n/t';
import { Button, type ButtonVariant } from '../kit/Button';
import { IconButton, type IconButtonTone } from '../kit/IconButton';
import { SelectMenu } from '../kit/SelectMenu';
import { Switch } from '../kit/Switch';
import { TextField } from '../kit/TextField';
import { useSettingsStore } from '../settings/useSettingsStore';
import { QUALITIES, type Quality } from '../wire';

const VARIANTS: ButtonVariant[] = ['filled', 'tonal', 'outlined', 'text', 'error', 'errorTonal', 'success'];
const TONES: IconButtonTone[] = ['standard', 'tonal', 'filled', 'danger'];

/** Buttons, icon buttons, switch, select menu and text fields in their variants and states. */
export function ControlsDemo() {
  const s = useSettingsStore((st) => st.s);
  const set = useSettingsStore((st) => st.set);
  const [query, setQuery] = useState('');
  const [hex, setHex] = useState('#12345');

  return (
    <section aria-labelledby="sc-controls">
      <h2 id="sc-controls" className="t-headline">
        Buttons and fields
      </h2>
      <div className="showcase-row">
        {VARIANTS.map((variant) => (
          <Button key={variant} variant={variant} icon={<Download size={18} />}>
            {variant}
          </Button>
        ))}
      </div>
      <div className="showcase-row">
        <Button size="sm">{t('b.cancel')}</Button>
        <Button size="md" variant="tonal">
          {t('b.confirm')}
        </Button>
        <Button size="lg" icon={<Download size={22} />}>
          {t('dl.button')}
        </Button>
        <Button disabled>{t('b.delete')}</Button>
      </div>
      <div className="showcase-row">
        {TONES.map((tone) => (
          <IconButton key={tone} tone={tone} label={`${t('act.remove')} (${tone})`} icon={<Trash2 size={20} />} />
        ))}
        <IconButton active label={t('act.openFolder')} icon={<FolderOpen size={20} />} />
        <IconButton size="sm" label={t('act.retry')} icon={<RotateCcw size={16} />} />
        <IconButton disabled label={t('dl.clearInput')} icon={<X size={20} />} />
      </div>
      <div className="showcase-row">
        <Switch label={t('set.notify')} checked={s.notify} onChange={(notify) => set({ notify })} />
        <span>{t('set.notify')}</span>
      </div>
      <div className="showcase-row">
        <SelectMenu<Quality>
          label={t('dl.quality')}
          value={s.quality}
          onChange={(quality) => set({ quality })}
          options={QUALITIES.map((q) => ({ value: q, label: qualityLabel(q) }))}
        />
      </div>
      <div className="showcase-grid">
        <TextField
          size="lg"
          label={t('dl.hint')}
          value={query}
          onChange={setQuery}
          leading={<Link size={20} />}
          trailing={<Search size={20} />}
        />
        <TextField label={t('set.proxy')} value={s.proxy} onChange={(proxy) => set({ proxy })} placeholder="http://127.0.0.1:8080" />
        <TextField label={t('set.hex')} value={hex} onChange={setHex} invalid={!/^#[0-9a-fA-F]{6}$/.test(hex)} maxLength={7} tabular />
      </div>
    </section>
  );
}
