import type { QueueItem } from '../stores/useQueueStore';

/** A waiting queue item for a YouTube link named after `id`; `over` replaces any field. */
export const queueItem = (id: string, over: Partial<QueueItem> = {}): QueueItem => ({
  id,
  jobId: `job-${id}`,
  url: `https://youtu.be/${id}`,
  info: null,
  edited: false,
  quality: 'best',
  stage: 'queued',
  percent: 0,
  speed: '',
  eta: '',
  message: '',
  file: null,
  ...over,
});
