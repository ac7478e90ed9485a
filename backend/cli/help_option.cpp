/*
 * Searches the arguments from index 2, past the sub-command, and stops at the first match.
 */
#include "cli/help_option.hpp"

#include <string_view>

namespace tunelift::cli {

bool asks_for_help(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") return true;
    }
    return false;
}

}  // namespace tunelift::cli
