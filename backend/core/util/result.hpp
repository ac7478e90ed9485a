#pragma once
// One alias everywhere: a value, or the one text the caller shows (often a message code with its
// detail: fail(Code::ytdlp_run, "No such file or directory")).
#include "util/message_codes.hpp"

#include <boost/assert/source_location.hpp>
#include <boost/system/result.hpp>

#include <stdexcept>
#include <string>

namespace tunelift {

// The failure side of a Result. Only fail() makes one, so that a text returned from a function
// giving Result<std::string> or Result<boost::json::value> is always the value, never a failure.
class Failure {
public:
    Failure() = default;
    std::string text;

private:
    explicit Failure(std::string t) : text(std::move(t)) {}
    friend Failure fail(std::string text);
};

[[nodiscard]] inline Failure fail(std::string text)
{
    return Failure(std::move(text));
}

// The failure "@code".
[[nodiscard]] inline Failure fail(Code code)
{
    return fail(code_text(code));
}

// The failure "@code|detail".
[[nodiscard]] inline Failure fail(Code code, std::string_view detail)
{
    return fail(code_text(code, detail));
}

template <class T>
using Result = boost::system::result<T, Failure>;

// Result::value() on a failure is a bug in the caller; it throws so the task's top level logs it.
[[noreturn]] inline void throw_exception_from_error(const Failure& f, const boost::source_location&)
{
    throw std::logic_error("value() of a failed Result: " + f.text);
}

}  // namespace tunelift
