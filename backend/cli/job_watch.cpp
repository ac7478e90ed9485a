#include "cli/job_watch.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <stdexcept>

namespace tunelift::cli {
namespace {

// The payload as the core wrote it: one it cannot read back is a bug, thrown as one.
DownloadProgress progress_from(const boost::json::value& v)
{
    auto p = download_progress_from_json(v);
    if (!p) throw std::runtime_error("unreadable progress event: " + p.error().text);
    return std::move(*p);
}

}  // namespace

void JobWatch::emit(std::string_view event, std::string payload_json)
{
    // Done before mutex_ is taken, since print_line locks it too and a std::mutex can't be locked
    // twice by one thread.
    if (print_lines_) {
        print_line("{\"event\":" + boost::json::serialize(boost::json::value(event)) + ",\"payload\":" + payload_json + "}");
    }
    if (event != kProgressEvent) {
        if (on_other_event) on_other_event(event, payload_json);
        return;
    }
    auto p = progress_from(boost::json::parse(payload_json));
    std::lock_guard lock(mutex_);
    // Marked in the same locked section that stores the progress, so a reader told of an ended job
    // also finds its last event.
    if (is_final_stage(p.stage)) ended_unseen_.insert(p.id);
    // Only the event that reports a recording carries it; the job's later events keep it.
    if (auto it = latest_.find(p.id); it != latest_.end() && !p.recording) p.recording = it->second.recording;
    latest_[p.id] = std::move(p);
    ++generation_;
    changed_.notify_all();
}

void JobWatch::print_line(const std::string& json_text)
{
    // Keeps lines from different threads from mixing.
    std::lock_guard lock(mutex_);
    std::fwrite(json_text.data(), 1, json_text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::set<std::string> JobWatch::wait_for_change(int ms)
{
    std::unique_lock lock(mutex_);
    // Only events after this point end the wait early. An end recorded before it is still
    // returned, after at most ms milliseconds.
    const auto seen = generation_;
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return generation_ != seen; });
    // Hands the set over and leaves it empty, so an end is reported to one caller, once.
    return std::exchange(ended_unseen_, {});
}

DownloadProgress JobWatch::wait_final(const std::string& id)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        auto it = latest_.find(id);
        return it != latest_.end() && is_final_stage(it->second.stage);
    });
    return latest_.at(id);
}

std::map<std::string, DownloadProgress> JobWatch::latest() const
{
    std::lock_guard lock(mutex_);
    return latest_;
}

}  // namespace tunelift::cli
