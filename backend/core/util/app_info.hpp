#pragma once
// The application's fixed identity.
#include <string_view>

#include "util/version.hpp"  // kVersion, generated from the build

namespace tunelift {

inline constexpr std::string_view kProductName = "Tunelift";
// The project's home page, as the metainfo and the package name it.
inline constexpr std::string_view kHomePage = "https://tunelift.org";
// Reverse-domain identifier: names the per-user folders, the GApplication and the desktop file.
inline constexpr std::string_view kAppId = "org.tunelift.Tunelift";
// Identifier of older releases, read only by the start-up migration.
inline constexpr std::string_view kLegacyId = "com.myproject.tunelift";

}  // namespace tunelift
