#pragma once
// The non-pixel record of one raster layer; same order as the rasters.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavelu::engine {

struct LayerLinks {
  std::vector<uint64_t> layer_ids;
  uint32_t version = 1;

  bool operator==(const LayerLinks&) const = default;
};

enum class ColorLabel : uint8_t { kNone, kRed, kOrange, kYellow, kGreen, kBlue, kViolet, kGray };

struct LayerRecord {
  std::string name;
  std::optional<LayerLinks> links;
  uint64_t id = 0;
  bool alpha_locked = false;
  bool pixel_locked = false;
  bool position_locked = false;
  ColorLabel color_label = ColorLabel::kNone;

  bool operator==(const LayerRecord&) const = default;
};

// Same length and, position by position, the same id, locks, name, label and links.
bool layer_lists_equal(const std::vector<LayerRecord>& a, const std::vector<LayerRecord>& b);

// `count` records with ids 1 to count, empty names, no locks, no label and
// no links: what a layer list without metadata stands for.
std::vector<LayerRecord> fresh_layer_records(uint64_t count);

}  // namespace tavelu::engine
