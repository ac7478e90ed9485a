import { Fragment } from 'react';
import { Keyboard, X } from 'lucide-react';
import { Dialog } from '../feedback/Dialog';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { Button } from '../kit/Button';
import { setShortcutsOpen, useFrameStore } from '../stores/useFrameStore';
import './ShortcutsDialog.css';

/**
 * The list as the user reads it: each row one action, with every key combination that does it.
 * Enter and Escape belong to the input and the dialogs.
 */
const kRows: ReadonlyArray<{ key: string; combos: ReadonlyArray<readonly string[]> }> = [
  { key: 'sc.focus', combos: [['Ctrl', 'K'], ['/']] },
  { key: 'sc.paste', combos: [['Ctrl', 'V']] },
  { key: 'sc.add', combos: [['Enter']] },
  { key: 'sc.nav', combos: [['Ctrl', '1 · 2 · 3']] },
  { key: 'sc.settings', combos: [['Ctrl', ',']] },
  { key: 'sc.help', combos: [['?']] },
  { key: 'sc.close', combos: [['Esc']] },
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
          <li key={row.key} className="shortcuts__row">
            <span>{t(row.key)}</span>
            <span className="shortcuts__keys">
              {row.combos.map((caps, c) => (
                <Fragment key={caps.join('+')}>
                  {c > 0 && <span className="shortcuts__or">{t('sc.or')}</span>}
                  {caps.map((cap, i) => (
                    <Fragment key={cap}>
                      {i > 0 && '+'}
                      <kbd className="shortcuts__cap">{cap}</kbd>
                    </Fragment>
                  ))}
                </Fragment>
              ))}
            </span>
          </li>
        ))}
      </ul>
    </Dialog>
  );
}
