import { Keyboard, X } from 'lucide-react';
import { Dialog } from '../feedback/Dialog';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { Button } from '../kit/Button';
import { aboutToShortcuts, setAboutOpen, useFrameStore } from '../stores/useFrameStore';
import { kAppName } from './useWindowTitle';
import './AboutDialog.css';

const close = () => setAboutOpen(false);

export function AboutDialog() {
  useLanguage();
  const open = useFrameStore((s) => s.aboutOpen);
  const version = useFrameStore((s) => s.version);
  return (
    <Dialog
      open={open}
      onClose={close}
      centered
      icon={<img className="about__icon" src="/app-icon.png" alt="" draggable={false} />}
      title={kAppName}
      actions={
        <>
          <Button variant="tonal" icon={<Keyboard size={18} aria-hidden />} onClick={aboutToShortcuts}>
            {t('about.shortcuts')}
          </Button>
          <Button variant="filled" icon={<X size={18} aria-hidden />} onClick={close} data-autofocus>
            {t('about.close')}
          </Button>
        </>
      }
    >
      <p className="about__version">{t('about.version', { v: version })}</p>
      <p className="about__desc">{t('about.desc')}</p>
      <p className="about__licence">{t('about.licence')}</p>
    </Dialog>
  );
}
