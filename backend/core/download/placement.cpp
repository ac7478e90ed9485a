#include "download/placement.hpp"

#include "download/file_naming.hpp"

namespace tunelift {
namespace fs = std::filesystem;
namespace {

bool taken(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Rename (atomic, replacing an existing file) where it can; else copy beside the target and rename.
Result<void> move_into_place(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return {};
    const fs::path partial = to.parent_path() / ("." + to.filename().string() + ".part");
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(partial, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return fail("@save_file|" + ec.message());
    }
    return {};
}

}  // namespace

Result<Placed> place_file(const PlacementRequest& request)
{
    // yt-dlp names a file from the page's title by its own rules, which keep invisible and
    // direction-changing characters: the name is cleaned as ours are.
    const std::string stem = request.produced.has_extension() ? request.produced.stem().string() : std::string();
    const std::string clean = sanitize_file_name(stem);
    const std::string name = clean.empty() ? "audio" : clean;

    fs::path folder = request.output_dir;
    if (request.artist_folder) {
        const std::string first = request.artist.substr(0, request.artist.find(','));
        if (const auto sub = sanitize_file_name(first); !sub.empty()) folder /= sub;
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return fail("@mkdir_out|" + ec.message());
    }

    fs::path target = folder / (name + ".mp3");
    if (taken(target)) {
        if (request.dup == "skip") return Placed{target, true};
        if (request.dup != "overwrite") {
            for (int n = 1; taken(target); ++n) target = folder / (name + " (" + std::to_string(n) + ").mp3");
        }
        // "overwrite": the rename below replaces the old file in one step.
    }
    if (auto moved = move_into_place(request.produced, target); !moved) return moved.error();
    return Placed{target, false};
}

}  // namespace tunelift
