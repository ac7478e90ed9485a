import { FolderOpen, FolderPen, SquareArrowOutUpRight } from 'lucide-react';
import { invoke, pickFolder } from '../../bridge';
import { toast } from '../../feedback/useToastStore';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { SettingsRow } from './SettingsRow';
import { useSetting } from './useSetting';
import './FolderRow.css';

/** The save folder: its path, the desktop's folder picker to change it, and opening it. */
export function FolderRow() {
  useLanguage();
  const [outDir, setOutDir] = useSetting('outDir');

  const change = async () => {
    try {
      const folder = await pickFolder(outDir, t('set.chooseFolder'));
      if (folder) setOutDir(folder);
    } catch (err) {
      toast.failure(err);
    }
  };

  const open = async () => {
    try {
      await invoke('open_folder', { path: outDir });
    } catch (err) {
      toast.failure(err);
    }
  };

  return (
    <SettingsRow
      className="folder-row"
      icon={<FolderOpen />}
      title={t('set.folder')}
      description={
        // Laid out from the right, so a long path loses its beginning and keeps the folder's own name.
        <span className="folder-row__path selectable">
          <bdi>{outDir}</bdi>
        </span>
      }
    >
      <Button variant="tonal" size="sm" icon={<FolderPen size={18} />} onClick={change}>
        {t('set.change')}
      </Button>
      <Button variant="text" size="sm" icon={<SquareArrowOutUpRight size={18} />} onClick={open}>
        {t('set.open')}
      </Button>
    </SettingsRow>
  );
}
