#include "tools/program_swap.hpp"

#include <string>
#include <utility>

namespace tunelift {
namespace fs = std::filesystem;

fs::path staging_folder(const fs::path& dest, const std::vector<std::string_view>& wanted)
{
    return dest / ("." + std::string(wanted.front()) + ".staging");
}

Result<void> swap_into(const fs::path& staging, const fs::path& dest, const std::vector<std::string_view>& wanted)
{
    std::vector<std::pair<fs::path, fs::path>> moved;  // from -> to
    auto move = [&](const fs::path& from, const fs::path& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (!ec) moved.emplace_back(from, to);
        return ec;
    };
    for (auto w : wanted) {
        const std::string name(w);
        std::error_code ec;
        const bool old_one = fs::symlink_status(dest / name, ec).type() != fs::file_type::not_found;
        ec = old_one ? move(dest / name, staging / (name + ".old")) : std::error_code{};
        if (!ec) ec = move(staging / name, dest / name);
        if (ec) {
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                std::error_code ignored;
                fs::rename(it->second, it->first, ignored);
            }
            return fail(ec.message());
        }
    }
    return {};
}

}  // namespace tunelift
