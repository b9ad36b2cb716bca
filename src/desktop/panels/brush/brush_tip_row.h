#pragma once
// The tip controls of the brush panel: the swatch with one dab, the
// "Brush Texture" chooser, the "Sample tip" menu and the tip shape choice.
// They report what the user chose; the brush panel runs the actions.

#include <optional>
#include <string>

#include <imgui.h>

#include "engine/brush/brush_parameters.h"
#include "ui/texture_registry.h"

namespace tavelu::desktop {

struct App;

struct BrushTipRowInputs {
  float swatch_size = 0;
  float swatch_radius = 0;
  ImU32 swatch_fill = 0;
  ImU32 tint = 0;
  std::optional<ui::TextureInfo> coverage;
  // Where the coverage lives, for its blend.
  const ui::TextureRegistry* textures = nullptr;
  bool square = false;
  float roundness = 1;
  float angle = 0;
  bool input_idle = true;
  bool texture_supported = false;
  bool tip_sources = false;
  bool bitmap_tip = false;
  bool has_selection = false;
};

struct BrushTipRowOutputs {
  // "alpha", "ink" or "selection".
  std::optional<std::string> sample_source;
  bool clear_sampled_tip = false;
};

struct SampleTipMenuState {
  bool tip_sources = false;
  bool bitmap_tip = false;
  bool has_selection = false;
};

BrushTipRowOutputs show_brush_tip_row(const BrushTipRowInputs& inputs, engine::BrushTexture& texture);
BrushTipRowOutputs show_sample_tip_menu(const SampleTipMenuState& state, float font_size);
void show_tip_shape_choice(App& app);

}  // namespace tavelu::desktop
