import { Fragment } from 'react';
import { Keyboard, X } from 'lucide-react';
import { Dialog } from '../feedback/Dialog';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { Button } from '../kit/Button';
import { setShortcutsOpen, useFrameStore } from '../stores/useFrameStore';
import { SHORTCUT_NAMES, type ShortcutName } from './shortcutNames';
import './ShortcutsDialog.css';

/**
 * The list as the user reads it: each shortcut one row, with every key combination that does it,
 * in the order of `SHORTCUT_NAMES`.
 */
const kRows: Readonly<Record<ShortcutName, { text: string; combos: ReadonlyArray<readonly string[]> }>> = {
  focus: { text: 'sc.focus', combos: [['Ctrl', 'K'], ['/']] },
  paste: { text: 'sc.paste', combos: [['Ctrl', 'V']] },
  add: { text: 'sc.add', combos: [['Enter']] },
  nav: { text: 'sc.nav', combos: [['Ctrl', '1 · 2 · 3']] },
  settings: { text: 'sc.settings', combos: [['Ctrl', ',']] },
  help: { text: 'sc.help', combos: [['?']] },
  close: { text: 'sc.close', combos: [['Esc']] },
};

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
        {SHORTCUT_NAMES.map((name) => kRows[name]).map((row) => (
          <li key={row.text} className="shortcuts__row">
            <span>{t(row.text)}</span>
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
