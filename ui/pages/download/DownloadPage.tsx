import { useEffect, useEffectEvent, useState } from 'react';
import { Download } from 'lucide-react';
import { toast } from '../../feedback/useToastStore';
import { qualityLabel } from '../../i18n/qualityLabel';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { ChoiceChips } from '../../kit/ChoiceChips';
import { extractLinks, spotifyListKind } from '../../lib/links';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { setInputText, useInputStore } from '../../stores/useInputStore';
import { queue } from '../../stores/queueActions';
import { toolGate } from '../../stores/toolGate';
import { QUALITIES, type Playlist, type PlaylistEntry, type Quality } from '../../wire';
import { PlaylistPicker } from '../playlist/PlaylistPicker';
import { ClipboardBanner } from './ClipboardBanner';
import { InputArea } from './InputArea';
import { LookupView } from './LookupView';
import { QueueSection } from './QueueSection';
import { ToolsBannerSlot } from './ToolsBannerSlot';
import { UnfinishedBanner } from './UnfinishedBanner';
import { pickedTracks } from './pickedTracks';
import { useLookup } from './useLookup';
import { useClipboardOffer } from './useClipboardOffer';
import './DownloadPage.css';

/** The quality for this page: the setting's, until the user picks another here or the setting changes. */
function usePageQuality(): [Quality, (q: Quality) => void] {
  const setting = useSettingsStore((st) => st.s.quality);
  const [choice, setChoice] = useState({ setting, quality: setting });
  if (choice.setting !== setting) setChoice({ setting, quality: setting });
  const quality = choice.setting === setting ? choice.quality : setting;
  return [quality, (q) => setChoice({ setting, quality: q })];
}

/**
 * The first page: one input for links and song names, what it stands for, the quality, the
 * "Download MP3" button and the queue. It stays mounted while other pages show, so everything
 * chosen here survives a visit to them; the input's text is the input store's draft.
 */
export function DownloadPage() {
  useLanguage();
  const text = useInputStore((s) => s.text);
  const lookup = useLookup(text, setInputText);
  const [quality, setQuality] = usePageQuality();
  const [pickerOpen, setPickerOpen] = useState(false);
  const clipboard = useClipboardOffer();

  const canAdd = lookup.view === 'preview' || lookup.view === 'multi';

  const addToQueue = () => {
    if (!canAdd || !toolGate()) return;
    let n: number;
    if (lookup.view === 'preview' && lookup.preview) {
      queue.add(lookup.preview.url, lookup.preview, quality, lookup.edited);
      n = 1;
    } else {
      // The backend looks each bare link up itself.
      const links = extractLinks(text);
      for (const link of links) queue.add(link, null, quality);
      n = links.length;
    }
    toast.success(t('toast.added', { n }));
    lookup.reset();
  };

  // Enter in the input: while the preview loads, it is queued once it arrives.
  const submit = () => (lookup.view === 'loading' ? lookup.addWhenArrived() : addToQueue());

  // An effect event: it queues with this draw's preview and quality, and is no reason to run again.
  const addArrived = useEffectEvent(() => {
    lookup.arrivalHandled();
    addToQueue();
  });
  useEffect(() => {
    if (lookup.view === 'preview' && lookup.addOnArrival) addArrived();
  }, [lookup.view, lookup.addOnArrival]);

  const addFromPlaylist = (entries: PlaylistEntry[], list: Playlist) => {
    if (!toolGate()) return;
    queue.addPicked(pickedTracks(list, entries), quality);
    toast.success(t('toast.added', { n: entries.length }));
    lookup.reset();
  };

  const pickerUrl = extractLinks(text)[0] ?? lookup.preview?.url ?? '';
  const offer = clipboard.offer && text === '' && lookup.view === 'idle' ? clipboard.offer : null;

  return (
    <section className="dl-page" aria-labelledby="dl-page-title">
      <ToolsBannerSlot />
      <header className="dl-page__header">
        <h1 id="dl-page-title" className="t-headline">
          {t('dl.title')}
        </h1>
        <p className="dl-page__subtitle">{t('dl.subtitle')}</p>
      </header>
      <InputArea text={text} onText={setInputText} loading={lookup.view === 'loading'} onSubmit={submit} />
      {offer && (
        <ClipboardBanner
          link={offer.link}
          onUse={() => {
            const link = clipboard.use();
            if (link !== null) setInputText(link);
          }}
          onDismiss={clipboard.dismiss}
        />
      )}
      <LookupView
        lookup={lookup}
        onChooseResult={lookup.chooseResult}
        onOpenPicker={() => setPickerOpen(true)}
        album={spotifyListKind(pickerUrl) === 'album'}
      />
      <div className="dl-page__go">
        <ChoiceChips
          label={t('dl.quality')}
          value={quality}
          onChange={setQuality}
          options={QUALITIES.map((q) => ({ value: q, label: qualityLabel(q) }))}
        />
        <Button size="lg" icon={<Download size={22} />} disabled={!canAdd} onClick={addToQueue}>
          {t('dl.button')}
        </Button>
      </div>
      <UnfinishedBanner />
      <QueueSection />
      <PlaylistPicker
        open={pickerOpen}
        url={pickerUrl}
        onClose={() => setPickerOpen(false)}
        onAdd={addFromPlaylist}
      />
    </section>
  );
}
