#include "wire/download_req.hpp"

#include "util/json_fields.hpp"

#include <boost/json/object.hpp>

#include <cstddef>

namespace tunelift {
namespace {

// Reads one field into `out`; `required` decides what an absent key means.
class Fields {
public:
    explicit Fields(const boost::json::object& o) : o_(o) {}

    Result<void> text(std::string_view key, std::string& out, bool required) { return read(key, out, required, text_member); }
    // A folder path: a NUL character is refused, since the file system would end the path there.
    Result<void> path(std::string_view key, std::string& out, bool required) { return read(key, out, required, path_member); }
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
    Result<void> flag(std::string_view key, bool& out, bool required) { return read(key, out, required, flag_member); }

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

}  // namespace

Result<DownloadReq> download_req_from_json(const boost::json::value& v)
{
    const auto* object = v.if_object();
    if (object == nullptr) return fail("expected an object, found " + std::string(json_kind(v)));
    Fields f(*object);
    DownloadReq r;
    for (auto step : {f.text("id", r.id, true), f.text("url", r.url, true), f.path("out_dir", r.out_dir, true),
                      f.choice("quality", r.quality, true, kQualityTexts), f.flag("crop_thumb", r.crop_thumb, true),
                      f.flag("edited", r.edited, false), f.choice("name_tpl", r.name_tpl, false, kNameTemplateTexts),
                      f.flag("artist_folder", r.artist_folder, false), f.choice("dup", r.dup, false, kDuplicatePolicyTexts),
                      f.text("speed_limit", r.speed_limit, false), f.text("cookies_browser", r.cookies_browser, false),
                      f.text("proxy", r.proxy, false)}) {
        if (!step) return step.error();
    }
    if (const auto* info = object->if_contains("info"); info != nullptr && !info->is_null()) {
        auto track = track_info_from_json(*info);
        if (!track) return fail("`info`: " + track.error().text);
        r.info = std::move(*track);
    }
    return r;
}

boost::json::value to_json(const DownloadReq& r)
{
    return boost::json::object{
        {"id", r.id},
        {"url", r.url},
        {"out_dir", r.out_dir},
        {"quality", to_text(kQualityTexts, r.quality)},
        {"crop_thumb", r.crop_thumb},
        {"info", r.info ? to_json(*r.info) : boost::json::value(nullptr)},
        {"edited", r.edited},
        {"name_tpl", to_text(kNameTemplateTexts, r.name_tpl)},
        {"artist_folder", r.artist_folder},
        {"dup", to_text(kDuplicatePolicyTexts, r.dup)},
        {"speed_limit", r.speed_limit},
        {"cookies_browser", r.cookies_browser},
        {"proxy", r.proxy},
    };
}

}  // namespace tunelift
