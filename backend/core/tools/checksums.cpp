#include "tools/checksums.hpp"

#include "util/text.hpp"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace tunelift {
namespace fs = std::filesystem;

std::optional<std::string> expected_digest(std::string_view sums, std::string_view name)
{
    if (sums.starts_with("\xEF\xBB\xBF")) sums.remove_prefix(3);  // a byte-order mark
    const auto lines = split_trimmed(sums, "\n");
    for (const auto& line : lines) {
        const auto words = split_words(line);
        // BSD's form: "SHA256 (NAME) = HASH".
        if (words.size() == 4 && words[0] == "SHA256" && words[2] == "=" && words[3].size() == 64 &&
            (words[1] == "(" + std::string(name) + ")" || words[1] == "(./" + std::string(name) + ")"))
            return ascii_lower(words[3]);
        if (words.empty() || words[0].size() != 64) continue;
        for (std::size_t i = 1; i < words.size(); ++i) {
            auto piece = words[i];
            while (piece.starts_with('*')) piece.remove_prefix(1);
            if (piece.starts_with("./")) piece.remove_prefix(2);
            if (piece == name) return ascii_lower(words[0]);
        }
    }
    if (lines.size() == 1) {
        const auto words = split_words(lines[0]);
        if (!words.empty() && words[0].size() == 64) return ascii_lower(words[0]);
    }
    return std::nullopt;
}

Result<std::string> sha256_file(const fs::path& file, const std::atomic<bool>* stop)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(std::string(std::strerror(errno)));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    std::vector<char> block(64 * 1024);
    while (in) {
        if (stop != nullptr && stop->load()) return fail("cancelled");
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), block.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return fail("read error");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &size);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace tunelift
