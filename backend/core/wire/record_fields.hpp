#pragma once
// The strict member readers of the wire's records, one field at a time into the record's member,
// each failure in a record's words (record_refusal).
#include "util/json_fields.hpp"
#include "util/text_table.hpp"

#include <boost/json/object.hpp>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace tunelift {

// Reads one field into `out`; `required` decides what an absent key means.
class RecordFields {
public:
    explicit RecordFields(const boost::json::object& o) : o_(o) {}

    Result<void> text(std::string_view key, std::string& out, bool required = true)
    {
        return read(key, out, required, text_member);
    }
    // A file or folder path: a NUL character is refused, since the file system would end the path there.
    Result<void> path(std::string_view key, std::string& out, bool required = true)
    {
        return read(key, out, required, path_member);
    }
    Result<void> flag(std::string_view key, bool& out, bool required = true) { return read(key, out, required, flag_member); }
    // A whole number of at least `least`, held in `out`'s type (a larger one is refused).
    template <class N>
    Result<void> count(std::string_view key, N& out, std::uint64_t least = 0, bool required = true)
    {
        if (!required && !o_.contains(key)) return {};
        auto value = count_member(o_, key, least);
        if (!value) return record_refusal(value.error());
        if (*value > std::numeric_limits<N>::max())
            return fail("`" + std::string(key) + "`: expected at most " + std::to_string(std::numeric_limits<N>::max()) +
                        ", found " + std::to_string(*value));
        out = static_cast<N>(*value);
        return {};
    }
    // A text that must be one of `table`'s (the values the interface offers). An optional choice may
    // also be empty, which leaves `out` at its default as an absent key does.
    template <class E, std::size_t N>
    Result<void> choice(std::string_view key, E& out, bool required, const TextOf<E> (&table)[N])
    {
        std::string given;
        if (auto r = text(key, given, required); !r) return r;
        if (!required && given.empty()) return {};
        const auto value = from_text(table, given);
        if (!value) return fail("`" + std::string(key) + "` must be " + listed(table, required));
        out = *value;
        return {};
    }

private:
    template <class T, class Reader>
    Result<void> read(std::string_view key, T& out, bool required, Reader reader)
    {
        if (!required && !o_.contains(key)) return {};
        auto value = reader(o_, key);
        if (!value) return record_refusal(value.error());
        out = std::move(*value);
        return {};
    }

    // The table's texts quoted, in order: `"a", "b" or "c"`, or `"a", "b", "c" or empty`.
    template <class E, std::size_t N>
    static std::string listed(const TextOf<E> (&table)[N], bool required)
    {
        std::string out;
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0) out += required && i + 1 == N ? " or " : ", ";
            out += "\"" + std::string(table[i].text) + "\"";
        }
        return required ? out : out + " or empty";
    }
    const boost::json::object& o_;
};

// The object a record must be, or the refusal of anything else.
[[nodiscard]] inline Result<const boost::json::object*> record_object(const boost::json::value& v)
{
    const auto* object = v.if_object();
    if (object == nullptr) return fail("expected an object, found " + std::string(json_kind(v)));
    return object;
}

}  // namespace tunelift
