#include "lookup/recording_search.hpp"

#include "lookup/playlist.hpp"
#include "lookup/recording_match.hpp"
#include "tools/ytdlp_json.hpp"
#include "util/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace tunelift {
namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace asio::experimental::awaitable_operators;

namespace {

constexpr std::string_view kMusicSearch = "https://music.youtube.com/search?q=";
constexpr std::string_view kSongsSection = "#songs";
// A flat music entry's full answer is looked up at most twice over: once for the candidates the
// first judgement asks about, once more for those the second asks about.
constexpr int kLookupRounds = 2;

using Answer = Result<boost::json::value>;

std::string query_of(const TrackInfo& track)
{
    return search_words(track.artist.empty() ? track.title : track.artist + " " + track.title);
}

ArgList listing_args(const ArgList& network, std::string target)
{
    ArgList args{"-J", "--flat-playlist", "--no-warnings", "--playlist-end", std::to_string(kListedRecordings)};
    args.insert(args.end(), network.begin(), network.end());
    args.insert(args.end(), {"--", std::move(target)});
    return args;
}

ArgList lookup_args(const ArgList& network, const Recording& r)
{
    ArgList args{"-J", "--no-playlist", "--no-warnings"};
    args.insert(args.end(), network.begin(), network.end());
    args.insert(args.end(), {"--", watch_link(r)});
    return args;
}

// Every run at once; the answers in the runs' order.
asio::awaitable<std::vector<Answer>> run_all(fs::path tools_dir, std::vector<ArgList> runs)
{
    std::vector<Answer> answers;
    if (runs.empty()) co_return answers;
    auto rest = std::vector<ArgList>(std::make_move_iterator(runs.begin() + 1), std::make_move_iterator(runs.end()));
    if (rest.empty()) {
        answers.push_back(co_await ytdlp_json(tools_dir, std::move(runs.front())));
        co_return answers;
    }
    auto [first, others] = co_await (ytdlp_json(tools_dir, std::move(runs.front())) && run_all(tools_dir, std::move(rest)));
    answers.push_back(std::move(first));
    std::move(others.begin(), others.end(), std::back_inserter(answers));
    co_return answers;
}

// The candidates the verdict asks about, replaced by their full answers (keeping their id and
// whether the music search listed them); those whose lookup failed are dropped.
asio::awaitable<std::vector<Recording>> looked_up(fs::path tools_dir, const ArgList& network, std::vector<Recording> candidates,
                                                  const std::vector<std::size_t>& indexes)
{
    std::vector<ArgList> runs;
    for (auto i : indexes) runs.push_back(lookup_args(network, candidates.at(i)));
    const auto answers = co_await run_all(tools_dir, std::move(runs));
    std::vector<bool> failed(candidates.size(), false);
    for (std::size_t n = 0; n < indexes.size(); ++n) {
        auto& candidate = candidates[indexes[n]];
        if (!answers[n]) {
            failed[indexes[n]] = true;
            continue;
        }
        // The id stays the listing's, which was checked to be a video id: the watch link is built from it.
        auto full = recording_of_video(*answers[n]);
        full.id = candidate.id;
        full.music = candidate.music;
        candidate = std::move(full);
    }
    std::vector<Recording> kept;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!failed[i]) kept.push_back(std::move(candidates[i]));
    }
    co_return kept;
}

std::vector<Recording> listed(const Answer& answer, bool music)
{
    return answer ? recordings_of_listing(*answer, music) : std::vector<Recording>{};
}

}  // namespace

// Built outside the coroutine: g++ 12 cannot keep some initializer lists in a coroutine frame.
std::vector<ArgList> listing_runs(const TrackInfo& track, const ArgList& network)
{
    return {music_listing_args(track, network), search_listing_args(track, network)};
}

ArgList music_listing_args(const TrackInfo& track, const ArgList& network)
{
    return listing_args(network, std::string(kMusicSearch) + percent_encode(query_of(track)) + std::string(kSongsSection));
}

ArgList search_listing_args(const TrackInfo& track, const ArgList& network)
{
    return listing_args(network, "ytsearch" + std::to_string(kListedRecordings) + ":" + query_of(track) + " audio");
}

std::string no_match_message(const TrackInfo& track)
{
    return code_text(Code::spotify_no_match, track.artist.empty() ? track.title : track.artist + " – " + track.title);
}

asio::awaitable<Result<Recording>> find_recording(fs::path tools_dir, ArgList network, TrackInfo track)
{
    auto listings = co_await run_all(tools_dir, listing_runs(track, network));
    if (!listings[0] && !listings[1]) co_return listings[0].error();
    auto candidates = merge_listings(listed(listings[0], true), listed(listings[1], false));

    for (int round = 0;; ++round) {
        const auto verdict = judge_recordings(track, candidates);
        if (const auto* chosen = std::get_if<Chosen>(&verdict)) co_return candidates.at(chosen->index);
        const auto* lookup = std::get_if<LookUp>(&verdict);
        if (lookup == nullptr || lookup->indexes.empty() || round == kLookupRounds) break;
        candidates = co_await looked_up(tools_dir, network, std::move(candidates), lookup->indexes);
    }
    co_return fail(no_match_message(track));
}

}  // namespace tunelift
