#pragma once
// Serves the embedded interface files to the web view from the app's own scheme.
#include <webkit2/webkit2.h>

#include <string_view>

namespace tunelift::host {

inline constexpr std::string_view kScheme = "tunelift";
// The page's origin, with the trailing slash: every URI of ours starts with it.
inline constexpr std::string_view kOriginPrefix = "tunelift://app/";
inline constexpr std::string_view kStartUri = "tunelift://app/index.html";

// Registers the scheme on `context` as secure (so that https pictures load in the page) and
// answers it from the embedded files, with the content security policy as a response header.
void register_app_scheme(WebKitWebContext* context);

[[nodiscard]] bool is_app_uri(std::string_view uri);

}  // namespace tunelift::host
