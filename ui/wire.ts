/**
 * The wire between the page and the backend: every command with its argument and result types, and
 * the payloads of the two events. Records keep the backend's snake_case keys; `invoke` in bridge.ts
 * takes its types from here, so a misspelt command or key does not compile.
 */

/** The closed sets a download request takes; each type is derived from its list. */
export const QUALITIES = ['best', '320', '256', '192', '128'] as const;
export type Quality = (typeof QUALITIES)[number];
/** How a saved file is named. */
export const NAME_TEMPLATES = ['artist-title', 'title', 'title-artist', 'artist-album-title'] as const;
export type NameTemplate = (typeof NAME_TEMPLATES)[number];
/** What a download does when its file already exists. */
export const DUP_POLICIES = ['rename', 'skip', 'overwrite'] as const;
export type DupPolicy = (typeof DUP_POLICIES)[number];

/** Where a track comes from. */
export const SOURCES = ['youtube', 'tiktok', 'spotify', 'other'] as const;
export type Source = (typeof SOURCES)[number];

/** One track's metadata; `duration` in whole seconds, 0 when unknown. */
export interface TrackInfo {
  source: Source;
  url: string;
  title: string;
  artist: string;
  album: string;
  year: string;
  thumbnail: string;
  duration: number;
}

/** One download job's request. */
export interface DownloadReq {
  id: string;
  url: string;
  out_dir: string;
  quality: Quality;
  crop_thumb: boolean;
  info: TrackInfo | null;
  edited: boolean;
  name_tpl: NameTemplate;
  artist_folder: boolean;
  dup: DupPolicy;
  speed_limit: string;
  cookies_browser: string;
  proxy: string;
}

export type ActiveStage = 'downloading' | 'converting' | 'tagging';
export type FinishedStage = 'done' | 'error' | 'cancelled';

/** The YouTube recording a Spotify job took: its video's title and channel, and its watch link. */
export interface ChosenRecording {
  title: string;
  channel: string;
  url: string;
}

/** The track a finished job saved: its metadata's title, artist and picture link ("" when unknown). */
export interface SavedTrack {
  title: string;
  artist: string;
  thumbnail: string;
}

/** Payload of "download-progress": every change of a job, and one final event. */
export interface DownloadProgress {
  id: string;
  stage: ActiveStage | FinishedStage;
  percent: number;
  speed: string;
  eta: string;
  message: string;
  /** Only the "done" event carries one. */
  file?: string | null;
  /** Only on the event that reports a Spotify job's choice of recording, and on its "done" event. */
  recording?: ChosenRecording;
  /** Only on the "done" event of a job that had metadata: the saved track as that metadata names it. */
  track?: SavedTrack;
}

export type ToolId = 'ytdlp' | 'ffmpeg' | 'deno';

/** Payload of "tool-progress": a tool's download, one event per whole percent. */
export interface ToolProgress {
  tool: ToolId;
  percent: number;
}

/** Version of each external tool: null = missing, "" = present, version unknown. */
export interface ToolStatus {
  ytdlp: string | null;
  ffmpeg: string | null;
  deno: string | null;
}

export interface UpdateInfo {
  current: string;
  latest: string;
  outdated: boolean;
}

/** A playlist's or a search's light track record; `duration` in seconds, 0 when unknown. */
export interface PlaylistEntry {
  id: string;
  url: string;
  title: string;
  channel: string;
  duration: number;
  thumbnail: string;
}

export interface Playlist {
  title: string;
  entries: PlaylistEntry[];
}

/**
 * `fetch_info`'s refusal of a link that holds several recordings (a page that yt-dlp reads as a
 * playlist): `fetch_playlist` lists them, each with a link of its own.
 */
export const SEVERAL_RECORDINGS = '@several_recordings';

type NoArgs = Record<never, never>;

/** The backend's commands: arguments and result of each. */
export interface Commands {
  show_main: { args: NoArgs; result: null };
  fetch_info: { args: { url: string }; result: TrackInfo };
  check_tools: { args: NoArgs; result: ToolStatus };
  delete_file: { args: { path: string }; result: null };
  reveal_file: { args: { path: string }; result: null };
  /** Which of the paths (at most 1000) have no file any more; a relative path counts as gone. */
  missing_files: { args: { paths: string[] }; result: string[] };
  open_folder: { args: { path: string }; result: null };
  install_deno: { args: NoArgs; result: null };
  install_ytdlp: { args: NoArgs; result: null };
  install_ffmpeg: { args: NoArgs; result: null };
  search_tracks: { args: { query: string }; result: PlaylistEntry[] };
  fetch_playlist: { args: { url: string }; result: Playlist };
  start_download: { args: { req: DownloadReq }; result: null };
  /**
   * The clipboard's text up to its first NUL, at most `max_bytes` of it (a megabyte when absent),
   * cut before a word the bound would cut.
   */
  read_clipboard: { args: { max_bytes?: number }; result: string };
  cancel_download: { args: { id: string }; result: null };
  get_window_mode: { args: NoArgs; result: string };
  set_window_mode: { args: { mode: string }; result: null };
  check_ytdlp_update: { args: NoArgs; result: UpdateInfo };
  default_output_dir: { args: NoArgs; result: string };
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandResult<K extends CommandName> = Commands[K]['result'];

/** What the page may ask of the host window itself: arguments and result of each operation. */
export interface HostOps {
  /** The page listens: the host delivers the events it held back. */
  ready: { args: NoArgs; result: null };
  minimize: { args: NoArgs; result: null };
  toggle_maximize: { args: NoArgs; result: null };
  /** Unconfirmed while the close guard is on, the host sends "close-requested" instead. */
  close: { args: { confirmed?: boolean }; result: null };
  set_close_guard: { args: { ask: boolean }; result: null };
  start_drag: { args: NoArgs; result: null };
  is_maximized: { args: NoArgs; result: boolean };
  app_version: { args: NoArgs; result: string };
  /** null when the user cancelled. */
  pick_folder: { args: { start?: string; title?: string }; result: string | null };
  notify: { args: { title: string; body?: string }; result: null };
  open_url: { args: { url: string }; result: null };
  input_ready: { args: NoArgs; result: null };
}

export type HostOpName = keyof HostOps;
export type HostOpArgs<K extends HostOpName> = HostOps[K]['args'];
export type HostOpResult<K extends HostOpName> = HostOps[K]['result'];

/** The backend's events and their payloads. */
export interface Events {
  'download-progress': DownloadProgress;
  'tool-progress': ToolProgress;
}

export type EventName = keyof Events;
