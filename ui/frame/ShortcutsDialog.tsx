import { Fragment } from 'react';
import { Keyboard, X } from 'lucide-react';
import { Dialog } from '../feedback/Dialog';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { Button } from '../kit/Button';
import { setShortcutsOpen, useFrameStore } from './useFrameStore';
import './ShortcutsDialog.css';

/** The list as the user reads it; Enter and Escape belong to the input and the dialogs. */
const kRows: ReadonlyArray<{ key: string; caps: readonly string[] }> = [
  { key: 'sc.focus', caps: ['Ctrl', 'K'] },
  { key: 'sc.focus', caps: ['/'] },
  { key: 'sc.paste', caps: ['Ctrl', 'V'] },
  { key: 'sc.add', caps: ['Enter'] },
  { key: 'sc.nav', caps: ['Ctrl', '1 · 2 · 3'] },
  { key: 'sc.settings', caps: ['Ctrl', ','] },
  { key: 'sc.help', caps: ['?'] },
  { key: 'sc.close', caps: ['Esc'] },
];

const close = () => setShortcutsOpen(false);

export function ShortcutsDialog() {
  useLanguage();
  const open = useFrameStore((s) => s.shortcutsOpen);
  return (
    <Dialog
      open={open}
      onClose={close}
      icon={<Keyboard aria-hidden />}
      title={t('sc.title')}
      actions={
        <Button variant="tonal" icon={<X size={18} aria-hidden />} onClick={close} data-autofocus>
          {t('b.close')}
        </Button>
      }
    >
      <ul className="shortcuts">
        {kRows.map((row) => (
          <li key={row.caps.join('+')} className="shortcuts__row">
            <span>{t(row.key)}</span>
            <span className="shortcuts__keys">
              {row.caps.map((cap, i) => (
                <Fragment key={cap}>
                  {i > 0 && '+'}
                  <kbd className="shortcuts__cap">{cap}</kbd>
                </Fragment>
              ))}
            </span>
          </li>
        ))}
      </ul>
    </Dialog>
  );
}
