#include "wire/tool_status.hpp"

#include <boost/json/object.hpp>

namespace tunelift {

boost::json::value to_json(const ToolStatus& status)
{
    auto field = [](const std::optional<std::string>& v) -> boost::json::value {
        return v ? boost::json::value(*v) : boost::json::value(nullptr);
    };
    return boost::json::object{{to_text(kToolTexts, Tool::ytdlp), field(status.ytdlp)},
                               {to_text(kToolTexts, Tool::ffmpeg), field(status.ffmpeg)},
                               {to_text(kToolTexts, Tool::deno), field(status.deno)}};
}

}  // namespace tunelift
