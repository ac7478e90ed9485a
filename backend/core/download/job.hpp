#pragma once
// One download job from request to final event: start_download, cancel_download, run_job and the
// download core.
#include "download/download_req.hpp"
#include "download/job_outcome.hpp"
#include "download/job_registry.hpp"
#include "util/event_sink.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <string>

namespace tunelift {

// What jobs share. Lives as long as the App.
struct JobEnv {
    std::filesystem::path tools_dir;
    std::filesystem::path work_dir;  // job folders go here
    EventSink& events;
    JobRegistry& registry;
    boost::asio::any_io_executor executor;  // jobs run here, each on a strand of its own
};

// Registers the job (replacing one under the same id) and starts it; returns at once.
boost::asio::awaitable<void> start_download(JobEnv& env, DownloadReq req);

// Takes the job out of the registry and gives its cancel signal; an unknown id changes nothing.
boost::asio::awaitable<void> cancel_download(JobEnv& env, std::string id);

// The job folder: "job-" and the id's first 8 characters, each one that is not a letter, digit,
// "-" or "_" written as "_", so that no id can point the folder (or its removal) elsewhere.
[[nodiscard]] std::filesystem::path job_folder(const std::filesystem::path& work_dir, std::string_view id);

// True for the stages that end a job.
[[nodiscard]] bool is_final_stage(std::string_view stage);

}  // namespace tunelift
