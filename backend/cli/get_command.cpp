#include "cli/get_command.hpp"

#include "cli/cli_session.hpp"
#include "cli/help_option.hpp"
#include "cli/messages.hpp"
#include "lookup/source.hpp"
#include "wire/download_req.hpp"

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
A link that holds several recordings (a playlist, a page of several) gets each of them, one by one.
  --out DIR                 save folder (default: your Downloads folder)
  --quality Q               best, 320, 256, 192 or 128 (default: best)
  --template NAME           artist-title (default), title, title-artist, artist-album-title
  --dup POLICY              rename (default), skip or overwrite
  --artist-folder           save into a sub-folder named after the artist
  --no-crop                 keep the thumbnail's own shape
  --parallel N              jobs at once (default: 2)
  --verbose                 under a failure, also print the tool's own words
Ctrl+C cancels the running jobs. The exit status is 1 when any job failed.
)";

// Named after the request's keys (DownloadReq), which the options' names shorten for typing:
// --template gives name_tpl, --no-crop clears crop_thumb.
struct GetOptions {
    std::vector<std::string> items;
    std::string out;
    Quality quality = Quality::best;
    NameTemplate name_tpl = NameTemplate::artist_title;
    DuplicatePolicy dup = DuplicatePolicy::rename;
    bool artist_folder = false, crop_thumb = true, verbose = false;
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
        } else if (a == "--artist-folder") o.artist_folder = true;
        else if (a == "--no-crop") o.crop_thumb = false;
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
    bool listed = false;            // one of the recordings of another item's link
    std::size_t recordings = 0;     // this link's recordings, once they were listed
};

std::string bar(float percent, int width)
{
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
    std::ranges::replace(parts.detail, '\n', ' ');
    return {.text = "failed: " + parts.text + std::string(after), .detail = std::move(parts.detail)};
}

Description describe(const Item& item)
{
    if (!item.failure.empty()) return failed(item.failure);
    if (item.recordings > 0) return {.text = std::to_string(item.recordings) + " recordings, each downloaded on its own below"};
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
            if (drawn_ > 0) std::printf("\x1b[%dA", drawn_);
            drawn_ = 0;
            for (const auto& item : items_) {
                const auto d = describe(item);
                const auto line = d.bar.empty() ? d.text : d.bar + " " + d.text;
                std::printf("\r\x1b[2K%s  %s\n", line.c_str(), item.label.c_str());
                ++drawn_;
                if (verbose_ && !d.detail.empty()) {
                    std::printf("\r\x1b[2K  %s\n", d.detail.c_str());
                    ++drawn_;
                }
            }
        } else {
            for (std::size_t i = 0; i < items_.size(); ++i) {
                const auto d = describe(items_[i]);
                if (shown_.size() <= i) shown_.resize(i + 1);
                if (d.text != shown_[i] && d.bar.empty()) {
                    std::printf("%s: %s\n", items_[i].label.c_str(), d.text.c_str());
                    if (verbose_ && !d.detail.empty()) std::printf("  %s\n", d.detail.c_str());
                }
                shown_[i] = d.text;
            }
        }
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
                          .dup = o.dup};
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
    if (list.as_array().empty()) item.failure = "no results for these words";
    else item.url = std::string(list.as_array()[0].at("url").as_string());
}

// A job refused its link for holding several recordings: they are listed and each becomes an item
// of its own, downloaded with the listing's title as its metadata, as the window's playlist picker
// does. A recording listed from a link is not listed further. False when nothing was listed.
bool list_recordings(CliSession& session, Item& item, std::deque<Item>& items)
{
    if (item.listed || !item.last || item.last->message != code_text(Code::several_recordings)) return false;
    const auto listed = session.call("fetch_playlist", boost::json::serialize(boost::json::object{{"url", item.url}}));
    if (!listed) return false;
    const auto playlist = boost::json::parse(*listed);
    std::vector<Item> found;
    for (const auto& e : playlist.at("entries").as_array()) {
        const std::string url(e.at("url").as_string()), title(e.at("title").as_string());
        TrackInfo track{.source = std::string(to_text(kSourceTexts, classify_source(url))),
                        .url = url,
                        .title = title,
                        .artist = std::string(e.at("channel").as_string()),
                        .thumbnail = std::string(e.at("thumbnail").as_string()),
                        .duration = e.at("duration").to_number<std::uint64_t>()};
        found.push_back(Item{.label = title.empty() ? url : title, .url = url, .info = std::move(track), .listed = true});
    }
    if (found.empty()) return false;
    item.recordings = found.size();
    items.insert(items.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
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
            if (item == items.end() || !list_recordings(session, *item, items)) failed = true;
        }
        view.draw();
    }
    view.draw();
    if (session.interrupted()) return 130;
    return failed ? 1 : 0;
}

}  // namespace tunelift::cli
