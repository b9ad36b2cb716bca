#pragma once
// The brush tools the plugins contribute, as small cards of the brush
// panel: a stroke sample (the preview worker's picture, or a drawn wave
// until it comes) over the tool's name. A click only picks the tool; the
// panel applies it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "common/json/json.h"

namespace tavelu::plugins {
struct ToolDefinition;
}

namespace tavelu::desktop {

struct App;

// The title without a trailing " Preset" (those seven characters exactly).
std::string_view brush_tool_display_title(std::string_view title);

// 0.22 × the number "radius" of the tool's parameters, or 1.32 without one.
float brush_tool_sample_width(const json::Value& parameters);

// How tall a card is: two control heights and the item spacing.
float brush_tool_card_height(float control_height, float item_spacing);

// The stand-in stroke: 25 points along one period of a wave, four vertices
// each (the outer two transparent, so the edge is feathered by a point),
// six triangles between neighbours.
struct StandInVertex {
  float x = 0;
  float y = 0;
  ImU32 colour = 0;
};
struct StandInStroke {
  std::vector<StandInVertex> vertices;
  std::vector<std::uint16_t> indices;
};
// `left` and `top` are the card's corner, `width` the sample's inner width.
StandInStroke brush_tool_stand_in_stroke(float left, float top, float item_spacing, float control_height, float width,
                                         float sample_width, ImU32 colour);

// One row of cards, `card_width` each, left to right; a click writes the
// tool's id into `selected`. `idle` lets the previews be asked for and
// uploaded.
void show_brush_tool_rows(App& app, std::span<const plugins::ToolDefinition* const> row, float card_width, bool idle,
                          std::optional<std::string>& selected);

}  // namespace tavelu::desktop
