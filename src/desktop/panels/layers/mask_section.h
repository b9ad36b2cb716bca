#pragma once
// Raster masks in the Layers panel: the section that says what painting
// goes to, the paint target buttons and the "Raster Mask" controls of the
// shown owner; the mask thumbnails of the rows; and the density and
// feather edit that sends one "mask.set" when the user lets go.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "common/action.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct App;

// "mask-property-draft": the density and feather being edited.
struct MaskPropertyDraft {
  std::uint64_t base_revision = 0;
  std::uint16_t feather_radius_px = 0;
  std::uint8_t density = 255;
  bool pointer_down = false;
  bool committed = false;
};

struct MaskEditFrame {
  bool changed = false;
  float density_fraction = 1.0f;  // as the row left it
  float feather = 0.0f;
  bool pointer_down = false;
  std::uint64_t revision = 0;
};

struct MaskEditStep {
  std::optional<MaskPropertyDraft> draft;
  std::optional<Action> request;
};

// One frame of the edit against the mask's own values.
MaskEditStep step_mask_properties(std::optional<MaskPropertyDraft> draft, const engine::MaskMetadata& mask,
                                  const MaskEditFrame& frame, std::uint64_t mask_id);

// The first mask of the owner, if any.
const engine::MaskMetadata* find_owner_mask(const engine::Document& document, engine::MaskOwner owner);

// The owner's label: a layer's name (or "Layer NN"), a group's or an
// adjustment's name; empty for an unknown id.
std::string item_display_name(App& app, engine::MaskOwner owner);

// The thumbnail of the owner's mask in `min`..`max` when it has one;
// whether one was drawn and whether it was clicked (the click is handled).
struct MaskThumbnailResponse {
  bool drawn = false;
  bool clicked = false;
  bool hovered = false;
};
MaskThumbnailResponse show_mask_thumbnail(App& app, engine::MaskOwner owner, ImVec2 min, ImVec2 max,
                                          std::vector<Action>& requests);

// The section between the inspector and the filter area.
void show_mask_section(App& app, std::vector<Action>& requests);

}  // namespace tavelu::desktop
