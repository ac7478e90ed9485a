// The "req" argument of start_download as JSON text, decoded strictly.
#include "wire/download_req.hpp"
#include "fuzz_check.hpp"

using namespace tunelift;

// Text that is not JSON ends the run early, as only the decoding of a parsed value is tested. A
// refusal must carry a text, and an accepted request is compared with the JSON it came from, so a
// value that was dropped, swapped or silently defaulted aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    boost::system::error_code ec;
    const auto v = boost::json::parse(fuzz::as_text(data, size), ec);
    if (ec) return 0;
    const auto req = download_req_from_json(v);
    if (!req) {
        fuzz::check(!req.error().text.empty(), "a refusal says why");
        return 0;
    }
    // The throwing accessors are part of the test: an accepted request whose JSON lacks a required
    // field, or holds another kind there, ends in an uncaught exception.
    const auto& o = v.as_object();
    fuzz::check(req->out_dir.find('\0') == std::string::npos, "no NUL in the output folder", req->out_dir);
    fuzz::check(o.at("id").as_string() == req->id && o.at("url").as_string() == req->url, "id and url as sent");
    fuzz::check(o.at("crop_thumb").as_bool() == req->crop_thumb, "crop_thumb as sent");
    fuzz::check(to_text(kQualityTexts, req->quality) == o.at("quality").as_string(), "quality as sent");
    // An optional choice sent as a non-empty text is that text's value; otherwise the default.
    const auto chose = [&](std::string_view key, auto& table, auto value, auto absent) {
        const auto* sent = o.if_contains(key);
        if (sent != nullptr && !sent->as_string().empty()) return to_text(table, value) == sent->as_string();
        return value == absent;
    };
    fuzz::check(chose("name_tpl", kNameTemplateTexts, req->name_tpl, NameTemplate::artist_title), "name_tpl as sent");
    fuzz::check(chose("dup", kDuplicatePolicyTexts, req->dup, DuplicatePolicy::rename), "dup as sent");
    const auto* info = o.if_contains("info");
    // An explicit null counts as not sent.
    fuzz::check(req->info.has_value() == (info != nullptr && !info->is_null()), "info only when sent");
    return 0;
}
