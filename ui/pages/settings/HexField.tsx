import { useState } from 'react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { TextField } from '../../kit/TextField';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { readHexDraft } from './hexDraft';
import './HexField.css';

/**
 * The seed as text. The draft follows the seed whenever the seed changes; a typed colour is stored
 * at once, anything else is only marked invalid and the seed stays.
 */
export function HexField() {
  useLanguage();
  const seed = useSettingsStore((st) => st.s.seed);
  const set = useSettingsStore((st) => st.set);
  const [draft, setDraft] = useState({ seed, text: seed, invalid: false });
  if (draft.seed !== seed) setDraft({ seed, text: seed, invalid: false });

  const edit = (text: string) => {
    const read = readHexDraft(text);
    setDraft({ seed, text, invalid: read.invalid });
    if (read.seed !== null) set({ seed: read.seed });
  };

  return (
    <TextField
      className="hex-field"
      label={t('set.hex')}
      value={draft.text}
      invalid={draft.invalid}
      onChange={edit}
      maxLength={7}
      tabular
    />
  );
}
