#pragma once
// The two file operations of the preset library: export writes chosen
// presets to a bundle file, import adds a bundle's presets under new ids.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "configuration/brush_presets.h"
#include "configuration/settings.h"

namespace tavelu::application {

struct PaintingSession;

// "path": a string that is not blank, has no zero byte and at most 32768
// bytes, used as given.
Result<std::filesystem::path> read_preset_file_path(const json::Value& args);

// Whether two paths name one file: equal as given, or by their resolved or
// absolute forms ignoring letter case, or as one file on disk.
bool same_settings_file(const std::filesystem::path& a, const std::filesystem::path& b);

// Copies of the presets with these ids, in this order ("unknown_preset").
Result<std::vector<configuration::UserPreset>> collect_user_presets(const PaintingSession& session,
                                                                    const std::vector<std::uint64_t>& ids);

Result<json::Value> export_presets(PaintingSession& session, const json::Value& args);
// On the working copy of the library; commits it with the loaded profile.
Result<json::Value> import_presets(PaintingSession& session, const json::Value& args,
                                   configuration::Settings settings, configuration::LibraryWire working);

}  // namespace tavelu::application
