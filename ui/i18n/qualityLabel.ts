import type { Quality } from '../wire';
import { t } from './t';

/** How a quality reads in a control: the dictionary's word for "best", else its bit rate ("320 kbps"). */
export function qualityLabel(q: Quality): string {
  return q === 'best' ? t('q.best') : `${q} kbps`;
}
