// The backend's side of tests/shared/wire.json, which the interface's wire.test.ts holds too: the
// commands with their argument keys and kinds, the host operations, the event names and the closed
// sets, so that neither side can rename one without the other's test failing.
#include "app/command_table.hpp"
#include "desktop/win_prefs.hpp"
#include "host/host_operation_args.hpp"
#include "wire/download_progress.hpp"
#include "wire/download_req.hpp"
#include "wire/tool_status.hpp"
#include "wire/track_info.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace tunelift {
namespace {

const boost::json::object& shared_wire()
{
    static const boost::json::value wire = [] {
        std::ifstream in(std::string(TUNELIFT_SHARED_TESTS_DIR) + "/wire.json");
        return boost::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    }();
    return wire.as_object();
}

// {"key": "kind"}, an optional key's kind ending in "?", as wire.json writes a command's arguments.
using Keys = std::map<std::string, std::string>;
Keys keys_of(std::span<const ArgSpec> specs)
{
    Keys out;
    for (const auto& spec : specs)
        out[std::string(spec.key)] = std::string(to_text(kArgKindTexts, spec.kind)) + (spec.required ? "" : "?");
    return out;
}
std::map<std::string, Keys> shared_table(std::string_view name)
{
    std::map<std::string, Keys> out;
    for (const auto& [command, keys] : shared_wire().at(name).as_object()) {
        auto& row = out[std::string(command)];
        for (const auto& [key, kind] : keys.as_object()) row[std::string(key)] = std::string(kind.as_string());
    }
    return out;
}

TEST(WireTable, CommandsAndTheirArgumentsAreTheSharedOnes)
{
    std::map<std::string, Keys> ours;
    for (const auto& command : command_table()) ours[std::string(command.name)] = keys_of(command.args);
    EXPECT_EQ(ours, shared_table("commands"));
}

TEST(WireTable, HostOperationsAndTheirArgumentsAreTheSharedOnes)
{
    std::map<std::string, Keys> ours;
    for (const auto& op : host::kHostOperationArgs) ours[std::string(op.name)] = keys_of(op.args);
    EXPECT_EQ(ours, shared_table("host"));
}

TEST(WireTable, EventNamesAreTheSharedOnes)
{
    std::set<std::string> shared;
    for (const auto& name : shared_wire().at("events").as_array()) shared.emplace(name.as_string());
    EXPECT_EQ(shared, (std::set<std::string>{std::string(kProgressEvent), std::string(kToolProgressEvent)}));
}

// Each closed set as its table's texts; the order of a set is no part of the wire.
template <class E, std::size_t N>
std::set<std::string> texts_of(const TextOf<E> (&table)[N])
{
    std::set<std::string> out;
    for (const auto& entry : table) out.emplace(entry.text);
    return out;
}

TEST(WireTable, ClosedSetsAreTheSharedOnes)
{
    const std::map<std::string, std::set<std::string>> ours = {
        {"stage", texts_of(kStageTexts)},         {"source", texts_of(kSourceTexts)},
        {"tool", texts_of(kToolTexts)},           {"window_mode", texts_of(kWindowModeTexts)},
        {"quality", texts_of(kQualityTexts)},     {"name_tpl", texts_of(kNameTemplateTexts)},
        {"dup", texts_of(kDuplicatePolicyTexts)}, {"list_kind", texts_of(kListKindTexts)},
    };
    std::map<std::string, std::set<std::string>> shared;
    for (const auto& [name, list] : shared_wire().at("sets").as_object()) {
        auto& set = shared[std::string(name)];
        for (const auto& text : list.as_array()) set.emplace(text.as_string());
    }
    EXPECT_EQ(ours, shared);
}

}  // namespace
}  // namespace tunelift
