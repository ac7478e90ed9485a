#pragma once
// Test support for download jobs: an App with a fake yt-dlp that follows a plan, and the events the
// jobs emit, parsed.
#include "app/app.hpp"
#include "support/sandbox.hpp"

#include <boost/json/value.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace tunelift::test {

// Keeps every event; a test waits for a job's final one.
class RecordingEvents final : public EventSink {
public:
    void emit(std::string_view event, std::string payload_json) override;
    // The "download-progress" payloads of one job, in order.
    [[nodiscard]] std::vector<boost::json::value> of(const std::string& id) const;
    // Every event: its name and JSON text.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> all() const;
    // The same, as the JSON text that was sent.
    [[nodiscard]] std::vector<std::string> texts_of(const std::string& id) const;
    // Waits until the job has emitted a final event; false after `limit`.
    bool wait_final(const std::string& id, std::chrono::seconds limit = std::chrono::seconds(60)) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::tuple<std::string, boost::json::value, std::string>> events_;
};

class JobHarness : public Sandbox {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fake yt-dlp's plan: a JSON list of runs (see fakes/fake_ytdlp.py).
    void plan(const std::string& runs_json);
    // The arguments of every run so far.
    [[nodiscard]] std::vector<std::vector<std::string>> runs() const;

    // A complete request as the interface sends it; the members of the JSON object `extra`
    // replace or add fields.
    [[nodiscard]] std::string request(const std::string& id, const std::string& url, const std::string& extra = "") const;
    Result<std::string> call(const std::string& name, const std::string& args);
    // start_download, then the job's events up to its final one.
    std::vector<boost::json::value> download(const std::string& id, const std::string& url, const std::string& extra = "");

    // Waits until a hanging fake run has started; its pid and its grandchild's (0, 0 after 10 s).
    std::pair<int, int> wait_for_hanging_run() const;

    std::filesystem::path out_dir;
    RecordingEvents events;
    std::unique_ptr<App> app;
};

}  // namespace tunelift::test
