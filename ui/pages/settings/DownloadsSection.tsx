import type { ReactNode } from 'react';
import { AudioWaveform, Bell, BellRing, Clipboard, Copy, Crop, Download, FileText, FolderTree, Gauge, Layers, MicVocal, Tags } from 'lucide-react';
import { qualityLabel } from '../../i18n/qualityLabel';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { ChoiceChips } from '../../kit/ChoiceChips';
import { SelectMenu } from '../../kit/SelectMenu';
import { Switch } from '../../kit/Switch';
import type { Settings } from '../../settings/useSettingsStore';
import { DUP_POLICIES, NAME_TEMPLATES, QUALITIES } from '../../wire';
import { FolderRow } from './FolderRow';
import { SettingsRow } from './SettingsRow';
import { SettingsSection } from './SettingsSection';
import { useSetting } from './useSetting';
import './DownloadsSection.css';

const kParallel: readonly Settings['parallel'][] = [1, 2, 3, 4];
const kSpeeds: readonly Settings['speed'][] = ['500K', '1M', '2M', '5M'];

/** A switch row: the title is also the switch's name. */
function SwitchRow({
  field,
  icon,
  title,
  description,
}: {
  field: 'crop' | 'clipWatch' | 'artistFolder' | 'listFolder' | 'id3v24' | 'lyrics';
  icon: ReactNode;
  title: string;
  description: string;
}) {
  const [on, setOn] = useSetting(field);
  return (
    <SettingsRow icon={icon} title={title} description={description}>
      <Switch checked={on} onChange={setOn} label={title} />
    </SettingsRow>
  );
}

/** What each download does: quality, folder, names, duplicates, pace, covers and notices. */
export function DownloadsSection() {
  useLanguage();
  const [quality, setQuality] = useSetting('quality');
  const [nameTpl, setNameTpl] = useSetting('nameTpl');
  const [dup, setDup] = useSetting('dup');
  const [parallel, setParallel] = useSetting('parallel');
  const [speed, setSpeed] = useSetting('speed');
  const [notify, setNotify] = useSetting('notify');

  return (
    <SettingsSection id="downloads" icon={<Download />} title={t('set.downloads')}>
      <SettingsRow icon={<AudioWaveform />} title={t('set.quality')} description={t('set.qualityDesc')} stacked>
        <ChoiceChips
          label={t('set.quality')}
          value={quality}
          onChange={setQuality}
          options={QUALITIES.map((q) => ({ value: q, label: qualityLabel(q) }))}
        />
      </SettingsRow>
      <FolderRow />
      <SettingsRow icon={<FileText />} title={t('set.naming')} description={t('set.namingDesc')}>
        <SelectMenu
          label={t('set.naming')}
          value={nameTpl}
          onChange={setNameTpl}
          options={NAME_TEMPLATES.map((v) => ({ value: v, label: t(`tpl.${v}`) }))}
        />
      </SettingsRow>
      <SwitchRow
        field="artistFolder"
        icon={<Layers />}
        title={t('set.artistFolder')}
        description={t('set.artistFolderDesc')}
      />
      <SwitchRow
        field="listFolder"
        icon={<FolderTree />}
        title={t('set.listFolder')}
        description={t('set.listFolderDesc')}
      />
      <SwitchRow field="lyrics" icon={<MicVocal />} title={t('set.lyrics')} description={t('set.lyricsDesc')} />
      <SettingsRow icon={<Copy />} title={t('set.dup')}>
        <SelectMenu
          label={t('set.dup')}
          value={dup}
          onChange={setDup}
          options={DUP_POLICIES.map((v) => ({ value: v, label: t(`dup.${v}`) }))}
        />
      </SettingsRow>
      <SettingsRow icon={<Layers />} title={t('set.parallel')} description={t('set.parallelDesc')}>
        <span className="set-parallel">
          <SelectMenu
            label={t('set.parallel')}
            value={parallel}
            onChange={setParallel}
            options={kParallel.map((n) => ({ value: n, label: String(n) }))}
          />
        </span>
      </SettingsRow>
      <SettingsRow icon={<Gauge />} title={t('set.speed')}>
        <SelectMenu
          label={t('set.speed')}
          value={speed}
          onChange={setSpeed}
          options={[
            { value: '' as const, label: t('speed.none') },
            ...kSpeeds.map((v) => ({ value: v, label: `${v}B/s` })),
          ]}
        />
      </SettingsRow>
      <SwitchRow field="crop" icon={<Crop />} title={t('set.crop')} description={t('set.cropDesc')} />
      <SwitchRow field="id3v24" icon={<Tags />} title={t('set.id3v24')} description={t('set.id3v24Desc')} />
      <SwitchRow field="clipWatch" icon={<Clipboard />} title={t('set.clipWatch')} description={t('set.clipWatchDesc')} />
      <SettingsRow
        icon={notify ? <BellRing /> : <Bell />}
        title={t('set.notify')}
        description={t('set.notifyDesc')}
      >
        <Switch checked={notify} onChange={setNotify} label={t('set.notify')} />
      </SettingsRow>
    </SettingsSection>
  );
}
