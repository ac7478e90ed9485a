#pragma once
// Test support: a fake yt-dlp in the sandbox's tools folder that records its arguments (one per
// line) and answers with a fixed standard output, standard error and exit code.
#include "support/sandbox.hpp"

#include <fstream>
#include <string>

namespace tunelift::test {

class FakeYtdlpSandbox : public Sandbox {
protected:
    void fake_ytdlp(const std::string& out, const std::string& err = "", int code = 0)
    {
        std::ofstream(root / "answer.out") << out;
        std::ofstream(root / "answer.err") << err;
        write_fake_tool(folders.tools, "yt-dlp",
                        "printf '%s\\n' \"$@\" > '" + (root / "args").string() + "'\n/bin/cat '" + (root / "answer.out").string() +
                            "'\n/bin/cat '" + (root / "answer.err").string() + "' >&2\nexit " + std::to_string(code));
    }
    // The arguments of the last run, one per line.
    [[nodiscard]] std::string recorded_args() const
    {
        std::ifstream in(root / "args");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

}  // namespace tunelift::test
