#pragma once
// Test support: a private set of XDG folders and a controlled PATH for each test, and a way to
// run a coroutine to its end.
#include "platform/folders.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tunelift::test {

// Gives the test its own XDG_DATA_HOME, XDG_CONFIG_HOME and HOME under a fresh temporary folder,
// and a PATH that holds only `bin_on_path` (plus the system folders when asked). Restores the
// environment and removes the folder afterwards.
class Sandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets an environment variable for this test only.
    void set_env(const std::string& name, const std::string& value) { save_and_set(name, value); }
    // PATH becomes `dirs` joined, e.g. {bin_on_path} or {bin_on_path, "/usr/bin", "/bin"}.
    void set_path(const std::vector<std::filesystem::path>& dirs);
    // Writes an executable shell script `name` into `dir` (a fake tool: it only prints what a
    // test needs and records nothing unless the body does).
    static std::filesystem::path write_fake_tool(const std::filesystem::path& dir, const std::string& name,
                                                 const std::string& body);
    // A fake yt-dlp in the tools folder that moves into the test's own process group, where a kill
    // of its group cannot reach it, writes its pid to `pid_file` and sleeps a minute: it stands in
    // for a process that SIGKILL does not end at once (one stuck in the kernel cannot be made).
    void write_ytdlp_that_leaves_its_group(const std::filesystem::path& pid_file) const;

    std::filesystem::path root;
    std::filesystem::path bin_on_path;  // a folder on PATH that is not the tools folder
    Folders folders;

private:
    std::map<std::string, std::optional<std::string>> saved_;
    void save_and_set(const std::string& name, const std::string& value);
};

// The whole content of the file at `p`; empty when it cannot be read.
std::string read_file(const std::filesystem::path& p);

// Runs a coroutine on a two-thread runtime and returns its result. The runtime is stopped, not
// drained, afterwards: background reapers of still-running children are abandoned.
template <class Make>
auto run_sync(Make make)
{
    boost::asio::thread_pool pool(2);
    auto future = boost::asio::co_spawn(boost::asio::make_strand(pool), make(), boost::asio::use_future);
    auto result = future.get();
    pool.stop();
    pool.join();
    return result;
}

// Makes a folder unwritable (`writable` false) or writable again: its mode, and for root, who
// ignores the mode, the immutable flag. False when that cannot be done here.
bool set_writable(const std::filesystem::path& dir, bool writable);

// Every file and folder under `root` with its size and time, except those under `skip`: taken
// before and after, it shows whether anything was touched.
using FileListing = std::map<std::filesystem::path, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;
FileListing file_listing(const std::filesystem::path& root, const std::vector<std::filesystem::path>& skip);

// True while a process with this id exists and is not a zombie.
bool process_alive(int pid);

// Whether the process is gone within 5 s: a process sent SIGKILL dies once it is next scheduled,
// which on a loaded machine can come a moment after the kill returned.
bool process_gone_soon(int pid);

}  // namespace tunelift::test
