#include "download/job.hpp"

#include "download/attempts.hpp"
#include "download/file_naming.hpp"
#include "download/placement.hpp"
#include "download/tagging.hpp"
#include "lookup/fetch_info.hpp"
#include "lookup/lyrics.hpp"
#include "lookup/recording_search.hpp"
#include "lookup/source.hpp"
#include "lookup/spotify_resolver.hpp"
#include "platform/folders.hpp"
#include "tools/ytdlp_json.hpp"
#include "util/text.hpp"
#include "wire/download_progress.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace tunelift {
namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace asio::experimental::awaitable_operators;

namespace {

constexpr int kRemovalTries = 6;
constexpr std::chrono::milliseconds kRemovalPause{300};
// yt-dlp's metadata of one video, formats included, is well under a megabyte; a larger file is not read.
constexpr std::uintmax_t kMaxInfoJsonBytes = 64 * 1024 * 1024;
// How long a lyrics lookup may still take once the download has its file: post-processing waits
// no longer for it.
constexpr std::chrono::seconds kLyricsWait{5};

// The metadata a job works with, and how yt-dlp is to be run.
struct Prepared {
    std::optional<TrackInfo> metadata;
    bool spotify = false;
    bool from_run = false;  // the metadata comes from the info JSON that the download writes
    AttemptPlan plan;
    std::string artist;
    std::optional<ChosenRecording> recording;  // a Spotify job's recording on YouTube
};

// What a playlist's track page (or, for another link, the run's metadata) adds to its track: the
// album, year, cover and list of artists that the listing does not give, where the request's info
// has none.
void fill_from_page(TrackInfo& track, const TrackInfo& page)
{
    if (track.album.empty()) track.album = page.album;
    if (track.year.empty()) track.year = page.year;
    if (track.thumbnail.empty()) track.thumbnail = page.thumbnail;
    if (track.artists.empty() && track.artist == page.artist) track.artists = page.artists;
}

// The YouTube recording of a Spotify job's track, raced against the cancel signal, reported as
// soon as it is chosen; a refusal or a failed search fails the job. With `read_page`, the track's
// own page is read beside the search and fills what the track lacks; a page that cannot be read
// changes nothing.
asio::awaitable<std::variant<ChosenRecording, Cancelled, Failed>> choose_recording(const JobContext& job, const DownloadReq& req,
                                                                                   TrackInfo& track, bool read_page)
{
    emit_progress(job.events, DownloadProgress{.id = job.id, .stage = Stage::downloading, .message = code_text(Code::m_searching)});
    Result<Recording> recording = fail(std::string());
    if (read_page) {
        auto both =
            co_await ((find_recording(job.tools_dir, network_args(req), track) && resolve_spotify(req.url)) || job.cancel.wait());
        if (both.index() == 1) co_return Cancelled{};
        auto& [found, page] = std::get<0>(both);
        if (page) fill_from_page(track, *page);
        recording = std::move(found);
    } else {
        auto found = co_await (find_recording(job.tools_dir, network_args(req), track) || job.cancel.wait());
        if (found.index() == 1) co_return Cancelled{};
        recording = std::move(std::get<0>(found));
    }
    if (!recording) co_return Failed{recording.error().text};
    ChosenRecording chosen{.title = recording->title, .channel = recording->channel, .url = watch_link(*recording)};
    emit_progress(job.events,
                  DownloadProgress{
                      .id = job.id, .stage = Stage::downloading, .message = code_text(Code::m_downloading), .recording = chosen});
    co_return chosen;
}

// Source preparation: metadata from the request, from the Spotify resolver (raced against the cancel
// signal) or, for other links, from the download itself, the output template and the target.
asio::awaitable<std::variant<Prepared, Cancelled, Failed>> prepare_source(const JobContext& job, const DownloadReq& req)
{
    Prepared p;
    p.spotify = classify_source(req.url) == Source::spotify;
    const bool has_info = req.info && !req.info->title.empty();
    if (p.spotify) {
        emit_progress(job.events,
                      DownloadProgress{.id = job.id, .stage = Stage::downloading, .message = code_text(Code::m_spotify_read)});
        if (has_info) {
            p.metadata = req.info;
        } else {
            // As a lookup reads it: an album's or a playlist's link is refused as several
            // recordings, which the front ends list and queue track by track.
            auto resolved = co_await (fetch_info(job.tools_dir, req.url) || job.cancel.wait());
            if (resolved.index() == 1) co_return Cancelled{};
            auto& track = std::get<0>(resolved);
            if (!track) co_return Failed{track.error().text};
            p.metadata = std::move(*track);
        }
        p.artist = p.metadata->artist;
        // Named before the page fills anything in, as a run under "skip" looks for the file.
        const auto stem = build_file_name(*p.metadata, true, req.name_tpl);
        // A playlist lists no album, year or cover for its tracks; an album's list gives them all.
        const bool read_page = has_info && req.list && req.list->kind == ListKind::playlist;
        auto chosen = co_await choose_recording(job, req, *p.metadata, read_page);
        if (auto* c = std::get_if<Cancelled>(&chosen)) co_return *c;
        if (auto* f = std::get_if<Failed>(&chosen)) co_return *f;
        p.recording = std::get<ChosenRecording>(chosen);
        p.plan.target = p.recording->url;
        p.plan.base = base_args(req, output_template(job.job_dir, stem));
    } else {
        // Without metadata the run writes yt-dlp's own, which a lookup would have given, and names the
        // file provisionally after its title; the job renames and tags it once the run is done.
        std::optional<std::string> stem;
        if (has_info) {
            p.metadata = req.info;
            p.artist = p.metadata->artist;
            stem = build_file_name(*p.metadata, false, req.name_tpl);
        }
        p.from_run = !has_info;
        p.plan.target = req.url;
        p.plan.base = base_args(req, output_template(job.job_dir, stem));
        // The run's metadata names and tags the file, or fills in what the request's lacks.
        const auto info_json = info_json_args(job.job_dir);
        p.plan.base.insert(p.plan.base.end(), info_json.begin(), info_json.end());
    }
    const auto ffmpeg = ffmpeg_location_args(job.tools_dir);
    p.plan.base.insert(p.plan.base.end(), ffmpeg.begin(), ffmpeg.end());
    co_return p;
}

// yt-dlp's info JSON in the job folder as a TrackInfo; nullopt when there is none, it is too large,
// or it is no JSON object.
std::optional<TrackInfo> metadata_of_run(const fs::path& job_dir, const DownloadReq& req)
{
    const fs::path path = job_dir / kInfoJsonName;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxInfoJsonBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    auto answer = parse_json_answer(text);
    if (!answer || !answer->is_object()) return std::nullopt;
    return track_info_from_ytdlp(classify_source(req.url), req.url, *answer);
}

// The MP3 under the name its metadata gives, as a stem in the output template would have named it.
// A rename that fails leaves the provisional name (yt-dlp's title), as a download without metadata has.
fs::path rename_as_named(const fs::path& mp3, const TrackInfo& metadata, const DownloadReq& req)
{
    const fs::path named = mp3.parent_path() / (build_file_name(metadata, false, req.name_tpl) + ".mp3");
    if (named == mp3) return mp3;
    std::error_code ec;
    fs::rename(mp3, named, ec);
    return ec ? mp3 : named;
}

// What the "done" event tells of the track: the metadata's title, artist and picture.
std::optional<SavedTrack> saved_track(const std::optional<TrackInfo>& metadata)
{
    if (!metadata) return std::nullopt;
    return SavedTrack{.title = metadata->title, .artist = metadata->artist, .thumbnail = metadata->thumbnail};
}

// What the track's lyrics are looked up by; nullopt when its title or artist is not known.
std::optional<LyricsQuery> lyrics_query(const std::optional<TrackInfo>& metadata)
{
    if (!metadata || metadata->title.empty() || metadata->artist.empty()) return std::nullopt;
    return LyricsQuery{
        .artist = metadata->artist, .title = metadata->title, .album = metadata->album, .duration = metadata->duration};
}

using LyricsFound = Result<std::optional<Lyrics>>;

// Between the download and the lyrics lookup beside it: the track's query once the download knows
// it (after the Spotify lookup, or once a run wrote its metadata), and, when the download has ended,
// how long the lookup may still take.
struct LyricsSide {
    explicit LyricsSide(const asio::any_io_executor& ex) : known(ex, 1), ended(ex, 1) {}
    asio::experimental::channel<void(boost::system::error_code, std::optional<LyricsQuery>)> known;
    asio::experimental::channel<void(boost::system::error_code, std::chrono::milliseconds)> ended;
};

// The download itself: the source prepared and the attempts run.
struct Fetched {
    Prepared p;
    Found mp3;
};
using FetchResult = std::variant<Fetched, Cancelled, Failed>;

// Preparation and attempts; what they learn of the track goes to `side`, when there is one.
asio::awaitable<FetchResult> fetch_audio(const JobContext& job, const DownloadReq& req, LyricsSide* side)
{
    auto prepared = co_await prepare_source(job, req);
    if (auto* c = std::get_if<Cancelled>(&prepared)) co_return *c;
    if (auto* f = std::get_if<Failed>(&prepared)) co_return *f;
    auto& p = std::get<Prepared>(prepared);
    if (side != nullptr && p.from_run) {
        // yt-dlp writes its metadata before it downloads: the lookup runs beside the MP3's check.
        p.plan.on_output = [&job, &req, side] {
            side->known.try_send(boost::system::error_code(), lyrics_query(metadata_of_run(job.job_dir, req)));
        };
    } else if (side != nullptr) {
        side->known.try_send(boost::system::error_code(), lyrics_query(p.metadata));
    }

    auto found = co_await run_attempts(job, p.plan);
    if (auto* c = std::get_if<Cancelled>(&found)) co_return *c;
    if (auto* f = std::get_if<Failed>(&found)) co_return *f;
    co_return Fetched{std::move(p), std::get<Found>(found)};
}

// The download, then word to the lookup that it has ended: a lookup still running may take
// kLyricsWait more after a download that has its file, none after any other end.
asio::awaitable<FetchResult> fetch_beside_lyrics(const JobContext& job, const DownloadReq& req, LyricsSide& side)
{
    auto fetched = co_await fetch_audio(job, req, &side);
    const bool done = std::holds_alternative<Fetched>(fetched);
    side.ended.try_send(boost::system::error_code(), done ? std::chrono::milliseconds(kLyricsWait) : std::chrono::milliseconds(0));
    co_return fetched;
}

asio::awaitable<std::optional<LyricsFound>> lyrics_when_known(LyricsSide& side, std::optional<LyricsQuery> query)
{
    if (!query) query = co_await side.known.async_receive(asio::use_awaitable);
    if (!query) co_return std::nullopt;
    co_return co_await fetch_lyrics(std::move(*query));
}

asio::awaitable<void> lyrics_deadline(const JobContext& job, LyricsSide& side)
{
    const auto grace = co_await side.ended.async_receive(asio::use_awaitable);
    asio::steady_timer t(co_await asio::this_coro::executor, grace);
    co_await (t.async_wait(asio::use_awaitable) || job.cancel.wait());
}

// The lyrics lookup, from the moment the track's title and artist are known (`query`, else the
// download's word) until the download's end allows; nullopt when there was nothing to look up.
// A lookup given up is a failure of its own.
asio::awaitable<std::optional<LyricsFound>> look_up_lyrics(const JobContext& job, LyricsSide& side,
                                                           std::optional<LyricsQuery> query)
{
    auto raced = co_await (lyrics_when_known(side, std::move(query)) || lyrics_deadline(job, side));
    if (raced.index() == 0) co_return std::move(std::get<0>(raced));
    co_return LyricsFound(fail(Code::net_timeout, lrclib_origin()));
}

// The download core: preparation and attempts (with the lyrics lookup beside them when the request
// asks for lyrics), the check for a late cancellation, naming from the run's metadata,
// post-processing.
asio::awaitable<JobOutcome> download_audio(const JobContext& job, const DownloadReq& req)
{
    FetchResult fetched;
    std::optional<LyricsFound> lyrics;
    if (req.lyrics) {
        LyricsSide side(co_await asio::this_coro::executor);
        auto both = co_await (fetch_beside_lyrics(job, req, side) && look_up_lyrics(job, side, lyrics_query(req.info)));
        fetched = std::move(std::get<0>(both));
        lyrics = std::move(std::get<1>(both));
    } else {
        fetched = co_await fetch_audio(job, req, nullptr);
    }
    if (auto* c = std::get_if<Cancelled>(&fetched)) co_return *c;
    if (auto* f = std::get_if<Failed>(&fetched)) co_return *f;
    auto& p = std::get<Fetched>(fetched).p;
    auto& mp3 = std::get<Fetched>(fetched).mp3;

    // A cancellation given during the last run, after yt-dlp had finished, still counts.
    if (job.cancel.given()) co_return Cancelled{};

    // The metadata the run wrote names the file, the artist folder and the tags. Without it the
    // file keeps yt-dlp's title, as after a failed lookup. Beside the request's metadata, it gives
    // the tags what that lacks; the "done" event tells of the request's.
    std::optional<TrackInfo> tags = p.metadata;
    if (p.from_run) {
        p.metadata = metadata_of_run(job.job_dir, req);
        tags = p.metadata;
        if (p.metadata) p.artist = p.metadata->artist;
        if (p.metadata && !p.metadata->title.empty()) mp3.mp3 = rename_as_named(mp3.mp3, *p.metadata, req);
    } else if (!p.spotify && tags) {
        if (const auto run = metadata_of_run(job.job_dir, req)) fill_from_page(*tags, *run);
    }
    TagExtras extras{.loudness = mp3.loudness};
    if (lyrics && *lyrics) extras.lyrics = std::move(**lyrics);
    auto processed = co_await post_process(job, mp3.mp3, p.spotify, tags, req, std::move(extras));
    if (std::holds_alternative<Cancelled>(processed)) co_return Cancelled{};
    // A file nothing could check is told of before any tagging warning, and both before lyrics
    // that could not be fetched ("no lyrics" is no failure).
    auto warning = mp3.warning.empty() ? std::move(std::get<std::string>(processed)) : mp3.warning;
    if (warning.empty() && lyrics && !*lyrics) warning = code_text(Code::w_lyrics, lyrics->error().text);
    co_return Done{mp3.mp3, std::move(warning), p.artist, p.recording, saved_track(p.metadata)};
}

asio::awaitable<void> pause(std::chrono::milliseconds d)
{
    asio::steady_timer t(co_await asio::this_coro::executor, d);
    co_await t.async_wait(asio::use_awaitable);
}

asio::awaitable<void> remove_job_folder(fs::path dir)
{
    for (int i = 0; i < kRemovalTries; ++i) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (!ec || !fs::exists(dir, ec)) co_return;
        co_await pause(kRemovalPause);
    }
}

// Under "skip", a request that names its track (info with a title) knows its file before anything
// runs, as placement would name it: when a file is there, the job has nothing to read, search or
// download.
std::optional<fs::path> already_saved(const DownloadReq& req, const fs::path& out_dir)
{
    if (req.dup != DuplicatePolicy::skip || !req.info || req.info->title.empty()) return std::nullopt;
    const bool spotify = classify_source(req.url) == Source::spotify;
    const fs::path folder = target_folder({.output_dir = out_dir,
                                           .artist_folder = req.artist_folder,
                                           .artist = req.info->artist,
                                           .list = req.list,
                                           .list_folder = req.list_folder});
    const fs::path file = folder / (build_file_name(*req.info, spotify, req.name_tpl) + ".mp3");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

// Whether files can be made in the folder, checked before anything is downloaded into it.
Result<void> check_writable(const fs::path& folder)
{
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return {};
    return fail(Code::out_dir_unwritable, std::error_code(errno, std::generic_category()).message());
}

// A finished MP3 that cannot be placed where it was asked to must not stay in the job folder, which
// the next start clears: it goes to the default save folder, else to the rescue folder, which
// nothing clears.
Result<fs::path> keep_elsewhere(const fs::path& produced, const fs::path& rescue_dir)
{
    for (const fs::path& folder : {default_output_folder(), rescue_dir}) {
        if (folder.empty()) continue;
        if (auto placed = place_file({.produced = produced, .output_dir = folder, .dup = DuplicatePolicy::rename}))
            return placed->file;
    }
    return fail("no folder takes the file");
}

// The job from its folders to its final event. Every path ends with the registry removal and
// exactly one final event, which is the job's last.
asio::awaitable<void> run_job(JobEnv& env, DownloadReq req, CancelSignal cancel)
{
    JobOutcome outcome = Failed{};
    std::optional<fs::path> final_path;
    bool keep_folder = false;
    try {
        const auto chosen = save_folder(req.out_dir);
        const fs::path out_dir = chosen ? *chosen : fs::path();
        std::error_code ec;
        if (!chosen) {
            outcome = Failed{chosen.error().text};
        } else if (auto saved = already_saved(req, out_dir)) {
            outcome = Done{.file = *saved, .message = code_text(Code::w_skipped), .track = saved_track(req.info)};
            final_path = *saved;
        } else if (fs::create_directories(out_dir, ec); ec) {
            outcome = Failed{code_text(Code::mkdir_out, ec.message())};
        } else if (auto writable = check_writable(out_dir); !writable) {
            outcome = Failed{writable.error().text};
        } else if (auto made = make_job_folder(env.work_dir, req.id); !made) {
            outcome = Failed{code_text(Code::mkdir_tmp, made.error().text)};
        } else {
            const fs::path job_dir = *made;
            JobContext job{.id = req.id, .tools_dir = env.tools_dir, .job_dir = job_dir, .events = env.events, .cancel = cancel};
            outcome = co_await download_audio(job, req);
            if (auto* done = std::get_if<Done>(&outcome)) {
                auto placed = place_file({.produced = done->file,
                                          .output_dir = out_dir,
                                          .artist_folder = req.artist_folder,
                                          .artist = done->artist,
                                          .dup = req.dup,
                                          .list = req.list,
                                          .list_folder = req.list_folder});
                if (!placed) {
                    if (auto kept = keep_elsewhere(done->file, env.rescue_dir)) {
                        outcome = Failed{code_text(Code::saved_elsewhere, kept->string())};
                    } else {
                        outcome = Failed{placed.error().text};
                        keep_folder = true;  // the last place the MP3 can be found
                    }
                } else {
                    final_path = placed->file;
                    if (placed->skipped) done->message = code_text(Code::w_skipped);
                }
            }
            if (!keep_folder) co_await remove_job_folder(job_dir);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tunelift: job %s failed unexpectedly: %s\n", req.id.c_str(), e.what());
        outcome = Failed{std::string("internal error: ") + e.what()};
    }

    // Out of the registry (the entry may already be gone, or belong to a newer job with this id).
    co_await env.registry.remove_own(req.id, cancel);

    DownloadProgress last{.id = req.id};
    if (auto* done = std::get_if<Done>(&outcome)) {
        last.stage = Stage::done;
        last.percent = 100;
        last.message = done->message;
        last.file = final_path ? final_path->string() : done->file.string();
        last.recording = done->recording;
        last.track = done->track;
    } else if (std::holds_alternative<Cancelled>(outcome)) {
        last.stage = Stage::cancelled;
    } else {
        last.stage = Stage::error;
        last.message = std::get<Failed>(outcome).text;
    }
    emit_progress(env.events, last);
}

}  // namespace

std::string job_folder_prefix(std::string_view id)
{
    std::string name = "job-";
    std::size_t i = 0;
    for (int n = 0; n < 8 && i < id.size(); ++n) {
        const char32_t c = next_code_point(id, i);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += plain ? static_cast<char>(c) : '_';
    }
    return name + "-";
}

Result<fs::path> make_job_folder(const fs::path& work_dir, std::string_view id)
{
    std::error_code ec;
    fs::create_directories(work_dir, ec);
    if (ec) return fail(ec.message());
    // mkdtemp makes the folder only when the name is free, so the random part is never shared.
    std::string pattern = (work_dir / (job_folder_prefix(id) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return fail(std::strerror(errno));
    return fs::path(pattern);
}

asio::awaitable<void> start_download(JobEnv& env, DownloadReq req)
{
    auto [sender, signal] = make_cancel_pair(env.executor);
    co_await env.registry.insert(req.id, std::move(sender));
    // Not awaited: a job cannot be awaited, only cancelled. run_job turns every failure into its
    // final event; the handler only logs what should never happen.
    asio::co_spawn(asio::make_strand(env.executor), run_job(env, std::move(req), std::move(signal)), [](std::exception_ptr e) {
        if (e) std::fprintf(stderr, "tunelift: a job ended abnormally\n");
    });
}

asio::awaitable<void> cancel_download(JobEnv& env, std::string id)
{
    if (auto sender = co_await env.registry.take(id)) sender->fire();
}

}  // namespace tunelift
