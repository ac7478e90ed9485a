#include "cli/get_command.hpp"

#include "cli/cli_session.hpp"
#include "cli/help_option.hpp"
#include "cli/list_tracks.hpp"
#include "cli/messages.hpp"
#include "lookup/source.hpp"
#include "wire/download_req.hpp"
#include "wire/playlist_file.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <unistd.h>

namespace tunelift::cli {
namespace {

constexpr const char* kGetUsage = R"(usage: tunelift get LINK-OR-WORDS... [options]
Each argument is a link, or words to search for (the first result is taken); quote a phrase.
A link that holds several recordings (an album, a playlist, a page of several) gets each of them,
one by one; a playlist also gets an M3U8 playlist file beside its tracks.
  --out DIR                 save folder (default: your Downloads folder)
  --quality Q               best, 320, 256, 192 or 128 (default: best)
  --template NAME           artist-title (default), title, title-artist, artist-album-title
  --dup POLICY              rename (default), skip or overwrite
  --artist-folder           save into a sub-folder named after the artist
  --list-folder             save an album into ARTIST/ALBUM, a playlist into a folder of its name
  --items LIST              only these tracks of an album or playlist: 1-based positions, e.g. 1-5,8
  --no-crop                 keep the thumbnail's own shape
  --id3v24                  write ID3v2.4 tags (UTF-8) in place of ID3v2.3
  --no-lyrics               write no lyrics (by default synced lyrics come from LRCLIB)
  --parallel N              jobs at once (default: 2)
  --verbose                 under a failure, also print the tool's own words
Ctrl+C cancels the running jobs. The run ends with a tally ("9 saved, 1 not found on YouTube").
The exit status is 1 when any job failed.
)";

// Named after the request's keys (DownloadReq), which the options' names shorten for typing:
// --template gives name_tpl, --no-crop clears crop_thumb, --no-lyrics clears lyrics.
struct GetOptions {
    std::vector<std::string> items;
    std::string out;
    Quality quality = Quality::best;
    NameTemplate name_tpl = NameTemplate::artist_title;
    DuplicatePolicy dup = DuplicatePolicy::rename;
    bool artist_folder = false, crop_thumb = true, verbose = false;
    bool list_folder = false;
    bool id3v24 = false;
    bool lyrics = true;
    std::optional<std::vector<PositionSpan>> items_picked;  // --items: of a list, only these positions
    int parallel = 2;
};

// A save folder typed on the command line is taken from the folder the command runs in, as every
// command-line tool takes a path; a request's folder is always a full path. Left as typed when the
// working folder cannot be read (the request is then refused for it).
std::string full_folder(const std::string& typed)
{
    namespace fs = std::filesystem;
    if (typed.empty()) return typed;  // the default save folder
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec) return typed;
    fs::path folder = (here / typed).lexically_normal();
    if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();  // "music/" or "."
    return folder.string();
}

std::optional<GetOptions> parse_options(int argc, char** argv)
{
    GetOptions o;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        // A value of a closed set, decoded here by the request's own table.
        auto choice = [&](auto& out, const auto& table) {
            std::string text;
            if (!value(text)) return false;
            const auto known = from_text(table, text);
            if (known) out = *known;
            return known.has_value();
        };
        if (a == "--out") {
            if (!value(o.out)) return std::nullopt;
        } else if (a == "--quality") {
            if (!choice(o.quality, kQualityTexts)) return std::nullopt;
        } else if (a == "--template") {
            if (!choice(o.name_tpl, kNameTemplateTexts)) return std::nullopt;
        } else if (a == "--dup") {
            if (!choice(o.dup, kDuplicatePolicyTexts)) return std::nullopt;
        } else if (a == "--items") {
            std::string text;
            if (!value(text) || !(o.items_picked = parse_positions(text))) return std::nullopt;
        } else if (a == "--artist-folder") o.artist_folder = true;
        else if (a == "--list-folder") o.list_folder = true;
        else if (a == "--no-crop") o.crop_thumb = false;
        else if (a == "--id3v24") o.id3v24 = true;
        else if (a == "--no-lyrics") o.lyrics = false;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--parallel") {
            std::string n;
            if (!value(n) || (o.parallel = std::atoi(n.c_str())) < 1) return std::nullopt;
        } else if (a.starts_with("--")) return std::nullopt;
        else o.items.push_back(a);
    }
    if (o.items.empty()) return std::nullopt;
    o.out = full_folder(o.out);
    return o;
}

struct Item {
    std::string id;       // job id, once started
    std::string label;    // what the user typed, or the title of a recording listed from a link
    std::string url;      // empty until known
    std::string failure;  // set when it never became a job
    std::optional<DownloadProgress> last;
    std::optional<TrackInfo> info;  // a listed recording's, from its listing
    std::optional<ListPlace> list;  // its place in the album or playlist it was listed from
    bool listed = false;            // one of the recordings of another item's link
    std::size_t recordings = 0;     // this link's recordings, once they were listed
    std::string read_of;            // "read N of M tracks", when the list holds more than it listed
};

// An album or playlist read from a link, and where its tracks' items are.
struct ListRun {
    Playlist playlist;
    std::vector<std::size_t> items;  // in list order; an item's index stays, for items are only added
};

std::string bar(float percent, int width)
{
    // Clamping keeps filled between 0 and width, so neither string length can go negative. With
    // width 24, 42.5 percent gives 10.2, rounded to 10 '#' and 14 '-'.
    const int filled = static_cast<int>(std::lround(std::clamp(percent, 0.0f, 100.0f) / 100.0f * width));
    return "[" + std::string(filled, '#') + std::string(width - filled, '-') + "]";
}

// A job's state as one line: a state text, and for a job under way its progress bar before it.
struct Description {
    std::string bar;  // empty unless the job is under way
    std::string text;
    std::string detail;  // of a failure: the tool's own words, shown with --verbose
};

// "failed: {sentence}", and the failure's detail on one line.
Description failed(std::string_view message, std::string_view after = {})
{
    auto parts = render_parts(message);
    // View::draw counts a detail as one line when it moves the cursor back up, so a line break
    // inside it would spoil the redraw.
    std::ranges::replace(parts.detail, '\n', ' ');
    return {.text = "failed: " + parts.text + std::string(after), .detail = std::move(parts.detail)};
}

Description describe(const Item& item)
{
    if (!item.failure.empty()) return failed(item.failure);
    if (item.recordings > 0) {
        const std::string each =
            item.recordings == 1 ? "1 recording, downloaded" : std::to_string(item.recordings) + " recordings, each downloaded";
        return {.text = (item.read_of.empty() ? "" : item.read_of + "; ") + each + " on its own below"};
    }
    if (!item.last) return {.text = item.id.empty() ? "waiting" : "starting"};
    const auto& p = *item.last;
    // A Spotify track's recording on YouTube, once chosen: what the file was made from.
    const std::string from = p.recording ? " \xC2\xB7 " +
                                               render_text("queue.from", p.recording->title + " \xC2\xB7 " + p.recording->channel) +
                                               " <" + p.recording->url + ">"
                                         : "";
    if (p.stage == Stage::done) {
        std::string text = "saved " + p.file.value_or("");
        if (!p.message.empty()) text += " \xC2\xB7 " + render_message(p.message);
        return {.text = text + from};
    }
    if (p.stage == Stage::error) return failed(p.message, from);
    if (p.stage == Stage::cancelled) return {.text = "cancelled"};
    if (p.stage == Stage::downloading && p.message != code_text(Code::m_downloading)) return {.text = render_message(p.message)};
    char pct[16];
    std::snprintf(pct, sizeof pct, "%5.1f%%", p.percent);
    std::string text = pct;
    if (p.stage == Stage::downloading) {
        if (!p.speed.empty()) text += " " + p.speed;
        if (!p.eta.empty()) text += " ETA " + p.eta;
    } else {
        text += p.stage == Stage::converting ? " converting" : " " + render_message(p.message);
    }
    return {.bar = bar(p.percent, 24), .text = text};
}

// On a terminal the lines of all jobs are redrawn in place; elsewhere a line is printed whenever a
// job's state text changes, except while it is under way (a log would fill with percentages).
class View {
public:
    View(std::deque<Item>& items, bool verbose) : items_(items), tty_(::isatty(STDOUT_FILENO) == 1), verbose_(verbose) {}
    void draw()
    {
        if (tty_) {
            // Moves the cursor up by the lines of the previous draw, to overwrite them. On the
            // first draw nothing has been printed yet, so it stays where it is.
            if (drawn_ > 0) std::printf("\x1b[%dA", drawn_);
            drawn_ = 0;
            for (const auto& item : items_) {
                const auto d = describe(item);
                const auto line = d.bar.empty() ? d.text : d.bar + " " + d.text;
                std::printf("\r\x1b[2K%s  %s\n", line.c_str(), item.label.c_str());
                ++drawn_;
                // A detail adds a line, which must be counted too, or the next draw would start
                // too low.
                if (verbose_ && !d.detail.empty()) {
                    std::printf("\r\x1b[2K  %s\n", d.detail.c_str());
                    ++drawn_;
                }
            }
        } else {
            for (std::size_t i = 0; i < items_.size(); ++i) {
                const auto d = describe(items_[i]);
                // Grows with the items; a new entry is empty, so an item's first state, "waiting",
                // is printed.
                if (shown_.size() <= i) shown_.resize(i + 1);
                if (d.text != shown_[i] && d.bar.empty()) {
                    std::printf("%s: %s\n", items_[i].label.c_str(), d.text.c_str());
                    if (verbose_ && !d.detail.empty()) std::printf("  %s\n", d.detail.c_str());
                }
                // Remembered even when nothing was printed, so that a state which returns after a
                // spell with a bar counts as changed.
                shown_[i] = d.text;
            }
        }
        // Lines sent to a pipe or file are buffered; flushing makes each one appear at once.
        std::fflush(stdout);
    }

private:
    std::deque<Item>& items_;
    bool tty_;
    bool verbose_;
    int drawn_ = 0;
    std::vector<std::string> shown_;
};

std::string request_for(const Item& item, const GetOptions& o)
{
    const DownloadReq req{.id = item.id,
                          .url = item.url,
                          .out_dir = o.out,
                          .quality = o.quality,
                          .crop_thumb = o.crop_thumb,
                          .info = item.info,
                          .name_tpl = o.name_tpl,
                          .artist_folder = o.artist_folder,
                          .dup = o.dup,
                          .list = item.list,
                          .list_folder = o.list_folder,
                          .id3v24 = o.id3v24,
                          .lyrics = o.lyrics};
    return boost::json::serialize(boost::json::object{{"req", to_json(req)}});
}

// Words become the first search result's link.
void find_link(CliSession& session, Item& item)
{
    if (!item.url.empty()) return;  // a listed recording's
    if (auto link = as_link(item.label)) {
        item.url = std::move(*link);
        return;
    }
    const auto found = session.call("search_tracks", boost::json::serialize(boost::json::object{{"query", item.label}}));
    if (!found) {
        item.failure = found.error().text;
        return;
    }
    const auto list = boost::json::parse(*found);
    const auto* results = list.if_array();
    auto first = results && !results->empty() ? playlist_entry_from_json(results->front()) : fail("no results for these words");
    if (first) item.url = std::move(first->url);
    else item.failure = first.error().text;
}

// A job refused its link for holding several recordings: its list is read once and each track
// (those --items picks) becomes an item of its own, downloaded with the list's metadata and its
// place in the list, as the window's playlist picker does. A recording listed from a link is not
// listed further. False when nothing was listed (the item then tells why).
bool list_recordings(CliSession& session, Item& item, std::deque<Item>& items, std::vector<ListRun>& lists, const GetOptions& o)
{
    if (item.listed || !item.last || item.last->message != code_text(Code::several_recordings)) return false;
    const auto listed = session.call("fetch_playlist", boost::json::serialize(boost::json::object{{"url", item.url}}));
    if (!listed) {
        item.failure = listed.error().text;
        return false;
    }
    auto playlist = playlist_from_json(boost::json::parse(*listed));
    if (!playlist) {
        item.failure = playlist.error().text;
        return false;
    }
    ListRun run{.playlist = std::move(*playlist)};
    const bool spotify = classify_source(item.url) == Source::spotify;
    for (const auto& entry : run.playlist.entries) {
        if (o.items_picked && !picks(*o.items_picked, entry.position)) continue;
        auto track = listed_track(run.playlist, entry, spotify);
        const std::string label =
            (entry.artist.empty() ? "" : entry.artist + " - ") + (entry.title.empty() ? entry.url : entry.title);
        run.items.push_back(items.size());
        items.push_back(Item{.label = label, .url = track.url, .info = std::move(track.info), .list = track.list, .listed = true});
    }
    const auto read = run.playlist.entries.size();
    if (run.playlist.total > read)
        item.read_of = "read " + std::to_string(read) + " of " + std::to_string(run.playlist.total) + " tracks";
    if (run.items.empty()) {
        item.failure = read == 0 ? "the list holds no track that can be read"
                                 : "--items names none of the list's " + std::to_string(read) + " tracks";
        return false;
    }
    item.recordings = run.items.size();
    lists.push_back(std::move(run));
    return true;
}

// The M3U8 of a playlist whose jobs have all ended, of its saved tracks in list order; an album
// gets none. Its path, or why it could not be written; nothing when no track was saved.
std::optional<std::string> save_playlist(CliSession& session, const ListRun& run, const std::deque<Item>& items,
                                         const GetOptions& o, bool& failed)
{
    if (run.playlist.kind != ListKind::playlist) return std::nullopt;
    PlaylistFile file{.name = run.playlist.title, .out_dir = o.out, .list_folder = o.list_folder};
    for (const auto i : run.items) {
        const auto& item = items[i];
        if (!item.last || item.last->stage != Stage::done || !item.last->file) continue;
        const auto& track = item.last->track;
        file.tracks.push_back({.file = *item.last->file,
                               .duration = item.info ? item.info->duration : 0,
                               .artist = track ? track->artist : item.info->artist,
                               .title = track ? track->title : item.info->title});
    }
    if (file.tracks.empty()) return std::nullopt;
    const auto written = session.call("save_playlist_file", boost::json::serialize(boost::json::object{{"list", to_json(file)}}));
    if (!written) {
        failed = true;
        return "failed: " + render_message(written.error().text);
    }
    return "saved " + std::string(boost::json::parse(*written).as_string());
}

// How the run's tracks ended: each job, and each item that never became one; an item whose link
// was listed counts through its tracks.
Tally tally_of(const std::deque<Item>& items)
{
    Tally tally;
    for (const auto& item : items) {
        if (item.recordings > 0) continue;
        if (!item.failure.empty()) {
            ++tally.failed;
        } else if (!item.last) {
            ++tally.cancelled;  // never started: the run was stopped first
        } else if (item.last->stage == Stage::done) {
            ++tally.saved;
            if (item.last->message == code_text(Code::w_skipped)) ++tally.already;
        } else if (item.last->stage == Stage::error) {
            ++(item.last->message.starts_with(code_text(Code::spotify_no_match)) ? tally.not_found : tally.failed);
        } else {
            ++tally.cancelled;
        }
    }
    return tally;
}

}  // namespace

int run_get(int argc, char** argv)
{
    if (asks_for_help(argc, argv)) {
        std::fputs(kGetUsage, stdout);
        return 0;
    }
    const auto options = parse_options(argc, argv);
    if (!options) {
        std::fputs(kGetUsage, stderr);
        return 2;
    }
    std::deque<Item> items;
    for (const auto& label : options->items) items.push_back(Item{.label = label});

    std::atomic<bool> stop{false};
    CliSession session(false, [&] { stop = true; });

    std::vector<ListRun> lists;
    View view(items, options->verbose);
    std::size_t next = 0, active = 0, counter = 0;
    bool failed = false;
    view.draw();
    for (;;) {
        // Start jobs up to the parallel limit.
        while (!stop && active < static_cast<std::size_t>(options->parallel) && next < items.size()) {
            Item& item = items[next++];
            find_link(session, item);
            if (!item.failure.empty()) {
                failed = true;
                continue;
            }
            item.id = "cli-" + std::to_string(++counter);
            if (const auto started = session.call("start_download", request_for(item, *options)); !started) {
                item.failure = started.error().text;
                failed = true;
                continue;
            }
            ++active;
        }
        if (active == 0 && (next >= items.size() || stop)) break;

        const auto ended = session.watch().wait_for_change(200);
        const auto latest = session.watch().latest();
        for (auto& item : items) {
            if (auto it = latest.find(item.id); !item.id.empty() && it != latest.end()) item.last = it->second;
        }
        for (const auto& id : ended) {
            --active;
            if (latest.at(id).stage == Stage::done) continue;
            const auto item = std::ranges::find(items, id, &Item::id);
            if (item == items.end() || !list_recordings(session, *item, items, lists, *options)) failed = true;
        }
        view.draw();
    }
    view.draw();
    if (session.interrupted()) {
        std::printf("%s\n", tally_line(tally_of(items)).c_str());
        return 130;
    }
    for (const auto& run : lists) {
        if (const auto saved = save_playlist(session, run, items, *options, failed)) {
            std::printf("%s: playlist file %s\n", run.playlist.title.c_str(), saved->c_str());
        }
    }
    std::printf("%s\n", tally_line(tally_of(items)).c_str());
    std::fflush(stdout);
    return failed ? 1 : 0;
}

}  // namespace tunelift::cli
