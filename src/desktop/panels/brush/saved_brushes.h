#pragma once
// "My Brushes" in the brush panel: the saved presets as cards, found by a
// plain substring of their lower-cased names, in a grid that draws only the
// rows in view.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "configuration/brush_presets.h"
#include "desktop/panels/brush/brush_preview.h"
#include "desktop/panels/brush/tip_outline.h"
#include "plugins/registry/registry.h"

namespace tavelu::desktop {

struct App;

// A card's own dab texture, released with the card.
class CardThumbnail {
 public:
  CardThumbnail(ui::TextureRegistry& textures, std::string name, ui::TextureInfo texture)
      : textures_(textures), name_(std::move(name)), texture_(texture) {}
  ~CardThumbnail() { textures_.release(name_); }
  CardThumbnail(const CardThumbnail&) = delete;
  CardThumbnail& operator=(const CardThumbnail&) = delete;
  const ui::TextureInfo& texture() const { return texture_; }

 private:
  ui::TextureRegistry& textures_;
  std::string name_;
  ui::TextureInfo texture_;
};

struct SavedBrushCard {
  std::uint64_t id = 0;
  std::string name;
  std::string owner;
  std::string tool_id;
  // The owner still provides the tool.
  bool available = false;
  // The name in lower case.
  std::string search_key;
  engine::PresetParameters parameters;
  // Its stroke picture, asked for once (after any number of refusals).
  std::shared_ptr<StrokePreviewSlot> stroke_preview;
  // A catalog key whose translation follows the name in the hover text.
  std::optional<std::string> note;
  // The tip's outline in unit coordinates; none for a circle.
  TipOutline tip_outline;
  // Set once, when preview work is allowed: the dab texture, or nothing.
  std::optional<std::shared_ptr<const CardThumbnail>> tip_thumbnail;
};

// One card per preset, in library order.
std::vector<SavedBrushCard> saved_brush_cards(const configuration::LibraryWire& library,
                                              const plugins::PluginRegistry& registry);

// The cards whose search key holds the lower-cased search text; all for an
// empty search. Library order.
std::vector<std::size_t> matching_saved_brushes(const std::vector<SavedBrushCard>& cards, std::string_view search);

struct SavedBrushGrid {
  int columns = 1;
  float card_width = 1;
  float row_height = 0;
  std::size_t rows = 0;
  // The rows drawn: [first, last).
  std::size_t first = 0;
  std::size_t last = 0;
  bool operator==(const SavedBrushGrid&) const = default;
};

// 2 columns from 5 control heights of width, else 1; rows of 2 control
// heights + item spacing + the vertical spacing; the rows in view from
// floor(scroll / row) to ceil((scroll + view) / row) + 1, within the count.
SavedBrushGrid saved_brush_grid(float width, float control_height, float item_spacing, float vertical_spacing,
                                std::size_t matches, float scroll, float view_height);

void show_saved_brushes(App& app);

}  // namespace tavelu::desktop
