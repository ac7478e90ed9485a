#pragma once
// One download job from request to final event: start_download, cancel_download, run_job and the
// download core.
#include "download/job_outcome.hpp"
#include "download/job_registry.hpp"
#include "util/event_sink.hpp"
#include "util/result.hpp"
#include "wire/download_req.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <string>

namespace tunelift {

// What jobs share. Lives as long as the App.
struct JobEnv {
    std::filesystem::path tools_dir;
    std::filesystem::path work_dir;    // job folders go here
    std::filesystem::path rescue_dir;  // where a finished MP3 goes that no save folder takes
    EventSink& events;
    JobRegistry& registry;
    boost::asio::any_io_executor executor;  // jobs run here, each on a strand of its own
};

// Registers the job (replacing one under the same id) and starts it; returns at once.
boost::asio::awaitable<void> start_download(JobEnv& env, DownloadReq req);

// Takes the job out of the registry and gives its cancel signal; an unknown id changes nothing.
boost::asio::awaitable<void> cancel_download(JobEnv& env, std::string id);

// The start of a job folder's name: "job-", the id's first 8 characters with each one that is not
// a letter, digit, "-" or "_" written as "_", and "-". No id can point the folder (or its removal)
// elsewhere.
[[nodiscard]] std::string job_folder_prefix(std::string_view id);

// Makes a new folder of the job's own in `work_dir` (made when missing): the prefix and six random
// characters, so that jobs whose ids start alike, in this process or another, never share one.
// Fails with the system's error text.
[[nodiscard]] Result<std::filesystem::path> make_job_folder(const std::filesystem::path& work_dir, std::string_view id);

}  // namespace tunelift
