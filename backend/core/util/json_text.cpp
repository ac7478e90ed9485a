#include "util/json_text.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <charconv>
#include <cmath>

namespace tunelift {

std::string json_string(std::string_view text)
{
    return boost::json::serialize(boost::json::value(text));
}

std::string json_number(float value)
{
    if (!std::isfinite(value)) return "0";
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

}  // namespace tunelift
