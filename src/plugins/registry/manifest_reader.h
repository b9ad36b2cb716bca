#pragma once
// The two texts a plugin declares itself in: its package's manifest.json and
// its library's descriptor. Both read the same contribution records; neither
// checks more than the JSON shape and types.

#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "plugins/registry/manifest.h"

namespace tavelu::plugins {

// The whole text is one Manifest and nothing after it. The caller has read
// the file, limited its size and checked that it is UTF-8.
Result<Manifest, json::Error> parse_manifest(std::string_view text);

// A library's descriptor bytes, read in place; strings are checked for UTF-8
// as they are read.
Result<Contributions, json::Error> parse_plugin_descriptor(std::string_view bytes);

}  // namespace tavelu::plugins
