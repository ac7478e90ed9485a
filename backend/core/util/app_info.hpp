#pragma once
// The application's fixed identity.
#include <string_view>

namespace tunelift {

inline constexpr std::string_view kProductName = "Tunelift";
inline constexpr std::string_view kVersion = "0.5.0";
// Reverse-domain identifier: names the per-user folders, the GApplication and the desktop file.
inline constexpr std::string_view kAppId = "org.tunelift.Tunelift";
// Identifier of older releases, read only by the start-up migration.
inline constexpr std::string_view kLegacyId = "com.myproject.tunelift";

}  // namespace tunelift
