#include "support/sandbox.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace tunelift::test {
namespace fs = std::filesystem;

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Sandbox::save_and_set(const std::string& name, const std::string& value)
{
    // Only the first change saves the old value. PATH is set in SetUp and perhaps again by the
    // test, and TearDown must restore the one from before both.
    if (!saved_.contains(name)) {
        const char* old = std::getenv(name.c_str());
        // nullopt marks a variable that did not exist, which TearDown unsets instead of setting it
        // to empty.
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name.c_str(), value.c_str(), 1);
}

void Sandbox::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "tunelift-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    bin_on_path = root / "path-bin";
    fs::create_directories(bin_on_path);
    save_and_set("HOME", (root / "home").string());
    save_and_set("XDG_DATA_HOME", (root / "data").string());
    save_and_set("XDG_CONFIG_HOME", (root / "config").string());
    save_and_set("XDG_CACHE_HOME", (root / "cache").string());
    // No test asks the real lyrics database: a closed port on loopback unless a test serves one.
    save_and_set("TUNELIFT_LRCLIB_ORIGIN", "http://127.0.0.1:1");
    set_path({bin_on_path});
    folders = resolve_folders();
}

void Sandbox::set_path(const std::vector<fs::path>& dirs)
{
    std::string value;
    // The first folder gets no separator: "/a" and "/b" give "/a:/b".
    for (const auto& d : dirs) value += (value.empty() ? "" : ":") + d.string();
    save_and_set("PATH", value);
}

void Sandbox::TearDown()
{
    for (const auto& [name, value] : saved_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(root, ec);
}

fs::path Sandbox::write_fake_tool(const fs::path& dir, const std::string& name, const std::string& body)
{
    fs::create_directories(dir);
    const auto path = dir / name;
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before anyone runs it.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return path;
}

bool set_writable(const fs::path& dir, bool writable)
{
    // An immutable folder's mode cannot change: the flag goes first, and comes last.
    const auto set_mode = [&] {
        std::error_code ec;
        fs::permissions(dir, writable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_exec, ec);
        return !ec;
    };
    if (!writable && !set_mode()) return false;
    if (::geteuid() == 0) {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            // The flags were read first so that the folder's other flags are kept.
            flags = writable ? flags & ~FS_IMMUTABLE_FL : flags | FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        if (!ok) return false;
    }
    return !writable || set_mode();
}

bool process_alive(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    // The name in parentheses may itself contain ")", so the last one counts. In "42 (a) b) S 1"
    // the state letter S is two places after it. With no such process the file cannot be read, the
    // text is empty and the answer is false.
    const auto close = content.rfind(')');
    return close != std::string::npos && close + 2 < content.size() && content[close + 2] != 'Z';
}

void Sandbox::write_ytdlp_that_leaves_its_group(const std::filesystem::path& pid_file) const
{
    write_fake_tool(folders.tools, "yt-dlp",
                    "exec /usr/bin/python3 -c \"import os, time\n"
                    "os.setpgid(0, os.getpgid(os.getppid()))\n"
                    "open('" +
                        pid_file.string() +
                        "', 'w').write(str(os.getpid()))\n"
                        "time.sleep(60)\"");
}

FileListing file_listing(const std::filesystem::path& root, const std::vector<std::filesystem::path>& skip)
{
    namespace fs = std::filesystem;
    FileListing out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (std::ranges::find(skip, it->path()) != skip.end()) {
            // Skipping the entry alone would still list what is inside it, because those paths
            // differ from the skipped one.
            it.disable_recursion_pending();
            continue;
        }
        // Anything that is not a regular file is listed with size 0; its time still shows a
        // change.
        out[it->path()] = {it->is_regular_file() ? it->file_size() : 0, it->last_write_time()};
    }
    return out;
}

bool process_gone_soon(int pid)
{
    for (int i = 0; i < 100 && process_alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !process_alive(pid);
}

}  // namespace tunelift::test
