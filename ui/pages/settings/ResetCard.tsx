import { RotateCcw } from 'lucide-react';
import { useState } from 'react';
import { ConfirmDialog } from '../../feedback/ConfirmDialog';
import { toast } from '../../feedback/useToastStore';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { SettingsRow } from './SettingsRow';

/** Every option back to its default, the save folder excepted, after a confirmation. */
export function ResetCard() {
  useLanguage();
  const reset = useSettingsStore((st) => st.reset);
  const [asking, setAsking] = useState(false);

  return (
    <>
      <div className="set-card">
        <SettingsRow icon={<RotateCcw />} title={t('set.reset')} description={t('set.resetDesc')}>
        <Button variant="errorTonal" size="sm" icon={<RotateCcw size={18} />} onClick={() => setAsking(true)}>
          {t('b.reset')}
        </Button>
        </SettingsRow>
      </div>
      <ConfirmDialog
        open={asking}
        onClose={() => setAsking(false)}
        onConfirm={() => {
          reset();
          toast.success(t('toast.reset'));
        }}
        destructive
        icon={<RotateCcw />}
        title={t('cf.reset.t')}
        body={t('cf.reset.b')}
        confirmLabel={t('b.reset')}
        confirmIcon={<RotateCcw size={18} />}
      />
    </>
  );
}
