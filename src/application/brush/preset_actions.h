#pragma once
// The seven preset operations: query, upsert, delete, apply, import, export
// and reload. Every one but the query checks the caller's library token;
// those that change the library load the settings profile, refuse when it
// changed outside this session, edit a copy and commit it by writing
// settings.json before the session changes.

#include <cstdint>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "configuration/brush_presets.h"
#include "configuration/settings.h"
#include "engine/brush/brush_parameters.h"
#include "engine/view/view.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_brush_preset_action(PaintingSession& session, Operation operation, const json::Value& args);

// What planning reads of a preset step before anything runs: an export's
// preset ids, an upsert's parameters and a trial preset of its texts.
Status read_brush_preset_query_arguments(const PaintingSession& session, Operation operation, const json::Value& args);

// "preset_ids": an explicit array of one to 128 unique ids in 1..4294967295.
Result<std::vector<std::uint64_t>> read_preset_ids(const json::Value& args);

// The settings of the session's profile whose library is the session's own.
Result<configuration::Settings> load_unchanged_settings_profile(const PaintingSession& session);

// Writes the library into the loaded settings and settings.json, then makes
// it the session's (the token one more, the event sent). An equal library
// writes nothing.
Status commit_preset_library(PaintingSession& session, configuration::Settings settings,
                             configuration::LibraryWire library);

// Whether a preset can be applied: its tool registered by its owner, a Brush
// or Eraser with a loaded provider that can paint the preset. The tool's kind.
Result<engine::ToolKind> check_preset_provider(const PaintingSession& session, const std::string& owner,
                                               const std::string& tool_id,
                                               const engine::PresetParameters& parameters);

}  // namespace tavelu::application
