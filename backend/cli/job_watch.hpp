#pragma once
// What the command-line front end sees of running jobs: every event (printed as a JSON line when
// asked), each job's latest progress, and a wait for final events. Any thread may emit.
#include "wire/download_progress.hpp"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace tunelift::cli {

class JobWatch final : public EventSink {
public:
    // With `print_lines`, every event is printed as {"event":NAME,"payload":P}.
    explicit JobWatch(bool print_lines) : print_lines_(print_lines) {}

    void emit(std::string_view event, std::string payload_json) override;
    // Called (on the emitting thread) for every event that is not a download's.
    std::function<void(std::string_view event, const std::string& payload_json)> on_other_event;
    void print_line(const std::string& json_text);

    // Waits until one more event arrived (or `ms` passed); returns the jobs that ended meanwhile.
    std::set<std::string> wait_for_change(int ms);
    // Waits until `id` has emitted its final event; returns that event.
    DownloadProgress wait_final(const std::string& id);
    // The latest event of each job.
    [[nodiscard]] std::map<std::string, DownloadProgress> latest() const;

private:
    bool print_lines_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, DownloadProgress> latest_;
    std::set<std::string> ended_unseen_;
    std::uint64_t generation_ = 0;
};

}  // namespace tunelift::cli
