import { useState } from 'react';
import { History, RotateCcw } from 'lucide-react';
import { toast } from '../../feedback/useToastStore';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { OfferBanner } from '../../kit/OfferBanner';
import { shortLink } from '../../lib/shortLink';
import { toolGate } from '../../stores/toolGate';
import { forgetUnfinished, loadUnfinished } from '../../stores/unfinishedLinks';
import { queue } from '../../stores/queueActions';

/**
 * The downloads that had not finished when the user last quit, offered once at the start: added
 * again as new items, in their old order, or dismissed. Either way they are forgotten; left alone,
 * they are offered again at the next start.
 */
export function UnfinishedBanner() {
  useLanguage();
  const [links, setLinks] = useState(loadUnfinished);
  if (links.length === 0) return null;
  const n = links.length;

  const forget = () => {
    forgetUnfinished();
    setLinks([]);
  };
  const addAgain = () => {
    if (!toolGate()) return;
    for (const link of links) queue.add(link.url, link.info, link.quality, link.edited);
    toast.success(t('toast.added', { n }));
    forget();
  };

  return (
    <OfferBanner
      id="unfinished-banner-title"
      tone="secondary"
      icon={<History size={22} />}
      title={n === 1 ? t('unf.found.one') : t('unf.found.other', { n })}
      line={links.map((l) => l.info?.title || shortLink(l.url)).join(' · ')}
      action={{ label: n === 1 ? t('unf.add.one') : t('unf.add.other'), icon: <RotateCcw size={16} />, onClick: addAgain }}
      dismissLabel={t('unf.dismiss')}
      onDismiss={forget}
    />
  );
}
