#pragma once
// The "brush_presets" section of settings.json: the user's saved brush
// presets as a library {version, next_id, items}. The same readers and
// writers serve the preset library files and bundles.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/json/emitter.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::configuration {

struct UserPreset {
  std::uint64_t id = 0;
  std::string name;
  std::string owner;    // the plugin that contributes the tool
  std::string tool_id;
  engine::PresetParameters parameters;

  bool operator==(const UserPreset&) const = default;
};

struct LibraryWire {
  std::uint32_t version = 1;
  std::uint64_t next_id = 1;
  std::vector<UserPreset> items;

  // Version 1, next identifier 1, no presets.
  bool is_empty_default() const { return version == 1 && next_id == 1 && items.empty(); }
  bool operator==(const LibraryWire&) const = default;
};

inline constexpr std::size_t kMaxBrushPresets = 128;
// One past the largest preset id: the next id once every id has been given out.
inline constexpr std::uint64_t kPresetIdSpaceEnd = 4294967296u;

// Identifier, name, owner and tool id, then the parameters' round trip over
// the default brush ("code: message" of the overlay when that fails).
Result<void, std::string> validate_user_preset(const UserPreset& preset);
// Supported version, next identifier and count, then each preset in order
// with identifiers sorted, unique and below next_id.
Result<void, std::string> validate_preset_library(const LibraryWire& library);

// Appends a preset under the library's next id, which then grows by one;
// the new id. The library must be valid and have room and an id left.
Result<std::uint64_t, std::string> add_user_preset(LibraryWire& library, std::string name, std::string owner,
                                                   std::string tool_id, engine::PresetParameters parameters);
// The same without checking the presets already there, for a caller that
// checked the library once before adding several.
Result<std::uint64_t, std::string> append_user_preset(LibraryWire& library, std::string name, std::string owner,
                                                      std::string tool_id, engine::PresetParameters parameters);
// Removes the preset with this id, keeping the others' order and next_id;
// whether it was there. The library must stay valid.
Result<bool, std::string> remove_user_preset(LibraryWire& library, std::uint64_t id);

// The brush without its two colours, sharing its tip, once it reads back.
Result<engine::PresetParameters, std::string> snapshot_brush_as_preset(const engine::Parameters& brush);

// An object whose "items" is an array of at most 128 entries; checked before
// any item is read.
Result<void, std::string> check_preset_count(const json::Value& value);
// A verified library, or the first fault.
Result<LibraryWire, std::string> library_wire_from_value(const json::Value& value);
Result<std::vector<UserPreset>, std::string> user_presets_from_value(const json::Value& value);
// The twelve scalar and dynamics members required, the thirteen others
// optional, nothing else (no colours).
Result<engine::PresetParameters, std::string> read_preset_parameters(const json::Value& value);

// A preset assembled from parts, once the preset check accepts it.
Result<UserPreset, std::string> new_user_preset(std::uint64_t id, std::string name, std::string owner,
                                                std::string tool_id, engine::PresetParameters parameters);

// False when the emitter refuses a token (a text that is not UTF-8).
bool serialize_user_preset(json::TextEmitter<json::StringSink>& emitter, const UserPreset& preset);
// Compact text read back as a value tree.
Result<json::Value, std::string> serialize_preset_library(const LibraryWire& library);

}  // namespace tavelu::configuration
