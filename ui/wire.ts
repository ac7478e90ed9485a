/**
 * The wire between the page and the backend: every command with its argument and result types, and
 * the payloads of the two events. Records keep the backend's snake_case keys; `invoke` in bridge.ts
 * takes its types from here, so a misspelt command or key does not compile. The names, keys and
 * closed sets are also listed as values (tests/shared/wire.json holds both sides to them).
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

/** What a listing is: a playlist (YouTube's, Spotify's, a page of several recordings) or an album. */
export const LIST_KINDS = ['playlist', 'album'] as const;
export type ListKind = (typeof LIST_KINDS)[number];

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
  /**
   * Each credited artist on its own, where the source lists them; absent or empty when it does not
   * (`artist` is never split to make one). Records kept from before it existed have none.
   */
  artists?: string[];
}

/** A track's place in the album or playlist it was picked from. */
export interface ListPlace {
  kind: ListKind;
  /** The album's or playlist's name. */
  name: string;
  /** An album's artist (the files' album artist); "" for a playlist. */
  artist: string;
  /** n of n/N, from 1. */
  position: number;
  /** N: how many tracks the list holds. */
  count: number;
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
  /** The album or playlist the track was picked from; null for a track on its own. */
  list: ListPlace | null;
  /** One folder per album (<artist>/<album>) or playlist (<name>). */
  list_folder: boolean;
  /** ID3v2.4 tags in UTF-8 in place of 2.3's. */
  id3v24: boolean;
  /** Synced lyrics from LRCLIB into the tags. */
  lyrics: boolean;
}

/** A job's stages: the first three while it runs, the last three end it. */
export const ACTIVE_STAGES = ['downloading', 'converting', 'tagging'] as const;
export type ActiveStage = (typeof ACTIVE_STAGES)[number];
export const FINISHED_STAGES = ['done', 'error', 'cancelled'] as const;
export type FinishedStage = (typeof FINISHED_STAGES)[number];
export const STAGES = [...ACTIVE_STAGES, ...FINISHED_STAGES] as const;
export type Stage = (typeof STAGES)[number];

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
  stage: Stage;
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

/** The tools, in the order they are shown and installed; each has its command `install_<id>`. */
export const TOOL_IDS = ['ytdlp', 'ffmpeg', 'deno'] as const;
export type ToolId = (typeof TOOL_IDS)[number];
/** The tools no download works without. */
export const REQUIRED_TOOLS = ['ytdlp', 'ffmpeg'] as const satisfies readonly ToolId[];
export type RequiredTool = (typeof REQUIRED_TOOLS)[number];

/** How the window opens: at its remembered size, or maximized. */
export const WINDOW_MODES = ['remember', 'maximized'] as const;
export type WindowMode = (typeof WINDOW_MODES)[number];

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

/** A playlist's, an album's or a search's light track record; `duration` in seconds, 0 when unknown. */
export interface PlaylistEntry {
  id: string;
  /** The entry's own link. */
  url: string;
  title: string;
  /** The uploading channel, where the listing names one. */
  channel: string;
  /** The credited artists ("A, B"), where the listing names them. */
  artist: string;
  duration: number;
  thumbnail: string;
  /** 1-based place in its list; 0 in a search's results. */
  position: number;
}

export interface Playlist {
  /** The playlist's or album's name; "" when the answer has none. */
  title: string;
  kind: ListKind;
  /** An album's artist, a playlist's owner; may be "". */
  artist: string;
  /** An album's year of release; may be "". */
  year: string;
  /** The album's or playlist's own cover; may be "". */
  thumbnail: string;
  /** How many tracks the list holds, as its page says; 0 when it does not say. */
  total: number;
  /** In the list's order. */
  entries: PlaylistEntry[];
}

/** One saved track of a playlist, for its M3U8. */
export interface PlaylistFileTrack {
  /** The saved MP3's full path. */
  file: string;
  duration: number;
  artist: string;
  title: string;
}

/** What `save_playlist_file` writes as an M3U8 beside a playlist's saved tracks. */
export interface PlaylistFile {
  /** Names the file (and, with `list_folder`, its folder). */
  name: string;
  /** The save folder its tracks were asked into; "" for the default one. */
  out_dir: string;
  list_folder: boolean;
  /** In playlist order; only the saved ones. */
  tracks: PlaylistFileTrack[];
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
  set_window_mode: { args: { mode: WindowMode }; result: null };
  check_ytdlp_update: { args: NoArgs; result: UpdateInfo };
  default_output_dir: { args: NoArgs; result: string };
  /** Writes (or rewrites) the playlist's M3U8 beside its tracks; the result is the file's path. */
  save_playlist_file: { args: { list: PlaylistFile }; result: string };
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

/** Every event name, as a value. */
export const EVENT_NAMES = ['download-progress', 'tool-progress'] as const satisfies readonly EventName[];

/**
 * How the backend checks an argument before the command runs: a text, a path (a text without NUL),
 * a flag, a count (a whole number of at least 1), a list of texts or a record; "?" marks a key that
 * may be absent.
 */
type ArgKind = 'text' | 'path' | 'flag' | 'count' | 'texts' | 'object';
type ArgKinds<T> = { [K in keyof Required<T>]: undefined extends T[K] ? `${ArgKind}?` : ArgKind };

/** Each command's argument keys with their kinds: the same keys as `Commands`, none more, none fewer. */
export const COMMAND_ARGS = {
  show_main: {},
  fetch_info: { url: 'text' },
  check_tools: {},
  delete_file: { path: 'path' },
  reveal_file: { path: 'path' },
  missing_files: { paths: 'texts' },
  open_folder: { path: 'path' },
  install_deno: {},
  install_ytdlp: {},
  install_ffmpeg: {},
  search_tracks: { query: 'text' },
  fetch_playlist: { url: 'text' },
  start_download: { req: 'object' },
  read_clipboard: { max_bytes: 'count?' },
  cancel_download: { id: 'text' },
  get_window_mode: {},
  set_window_mode: { mode: 'text' },
  check_ytdlp_update: {},
  default_output_dir: {},
  save_playlist_file: { list: 'object' },
} as const satisfies { [K in CommandName]: ArgKinds<CommandArgs<K>> };

/** Each host operation's argument keys with their kinds, as `COMMAND_ARGS` for the commands. */
export const HOST_OP_ARGS = {
  ready: {},
  minimize: {},
  toggle_maximize: {},
  close: { confirmed: 'flag?' },
  set_close_guard: { ask: 'flag' },
  start_drag: {},
  is_maximized: {},
  app_version: {},
  pick_folder: { start: 'text?', title: 'text?' },
  notify: { title: 'text', body: 'text?' },
  open_url: { url: 'text' },
  input_ready: {},
} as const satisfies { [K in HostOpName]: ArgKinds<HostOpArgs<K>> };

/** The install command of each tool (a tool without one does not compile). */
export function installCommand(tool: ToolId): Extract<CommandName, `install_${ToolId}`> {
  const name: `install_${ToolId}` = `install_${tool}`;
  return name;
}
