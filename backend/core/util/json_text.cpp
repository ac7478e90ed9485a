#include "util/json_text.hpp"

#include "util/text.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <charconv>
#include <cmath>

namespace tunelift {

std::string json_string(std::string_view text)
{
    // Text from the file system (a folder named in another encoding) need not be UTF-8; the JSON
    // text must be, or its reader refuses the whole record.
    return boost::json::serialize(boost::json::value(decode_utf8_lossy(text)));
}

std::string json_number(float value)
{
    if (!std::isfinite(value)) return "0";
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

}  // namespace tunelift
