#pragma once
// The checks one package's manifest passes before anything of it is
// registered: format version and id, display texts, versions, translation
// catalogs and dependencies. They read the manifest alone.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/program_version.h"
#include "common/result.h"
#include "plugins/registry/manifest.h"

namespace tavelu::plugins {

struct PluginVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;

  auto operator<=>(const PluginVersion&) const = default;
};

// This program's version, which "min_host_version" is compared with.
inline constexpr std::string_view host_version = program_version;

// Exactly major.minor.patch: decimal digits, no leading zeros, each at most
// 4294967295.
Result<PluginVersion, std::string> parse_plugin_version(std::string_view text);

// Nothing, or the message of the first check that fails.
Result<void, std::string> validate_plugin_manifest(const Manifest& manifest);

}  // namespace tavelu::plugins
