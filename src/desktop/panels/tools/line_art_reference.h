#pragma once
// The sampling source of Fill and Magic Wand: the active layer, the merged
// image or a fixed line-art layer, chosen in a combo box; and New Flats
// Layer, a blank layer under the line art.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "engine/document/layer_record.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct App;

struct LineArtReference {
  enum class Kind : std::uint8_t { active_layer = 0, sample_merged = 1, layer = 2 };
  Kind kind = Kind::active_layer;
  std::uint64_t layer = 0;
  bool operator==(const LineArtReference&) const = default;
};

LineArtReference current_line_art_reference(std::optional<std::uint64_t> stored, bool sample_merged);

// Name (or "Layer N", N counted from 1 at the bottom), two spaces, "·", two
// spaces, "#id"; "Missing Line Art" when no layer has the id. Translated.
std::string line_art_layer_label(const std::vector<engine::LayerRecord>& layers, std::uint64_t id);

// What a change of the choice sends: set, clear, or nothing.
struct ReferenceChange {
  std::optional<std::uint64_t> set;
  bool clear = false;
  bool operator==(const ReferenceChange&) const = default;
};
ReferenceChange reference_change(const LineArtReference& old_value, const LineArtReference& new_value);

struct FlatsLayerFacts {
  bool contact = false;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t raster_layers = 0;
  std::uint64_t next_layer_id = 0;
  bool target_exists = false;
};
bool new_flats_layer_enabled(const FlatsLayerFacts& facts);
// The reference when set, else the active layer.
std::optional<std::uint64_t> new_flats_layer_target(const App& app);
json::Value new_flats_layer_arguments(std::uint64_t target);

// The combo box and its warnings; may change `sample_merged`.
void show_line_art_reference(App& app, bool& sample_merged, bool compact, bool painting);
void show_new_flats_layer_button(App& app, bool close_popup);

}  // namespace tavelu::desktop
