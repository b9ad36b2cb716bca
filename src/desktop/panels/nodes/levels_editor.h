#pragma once
// The levels editor: input and output points and the midtone gamma, for
// all channels together or one colour channel, with its two grey ramps.
// Edits the caller's record in place and only warns about an inverted
// input range.

#include <cstdint>

#include <imgui.h>

#include "common/text_key.h"
#include "desktop/panels/nodes/histogram_underlay.h"
#include "engine/graph/levels.h"

namespace tavelu::desktop::nodes {

inline constexpr const char* levels_inverted_message = tr_key("Input white must exceed input black.");

// The five values of a channel (0 master, 1 red, 2 green, 3 blue).
engine::LevelsRange levels_channel(const engine::Levels& levels, std::uint32_t channel);
void set_levels_channel(engine::Levels& levels, std::uint32_t channel, const engine::LevelsRange& range);
// The master values and all three channels.
bool levels_are_identity(const engine::Levels& levels);
// The warning under the fields.
bool levels_input_inverted(const engine::LevelsRange& range);
// Cell k of 32 of a ramp from one grey to another.
std::uint8_t level_ramp_cell(std::uint8_t from, std::uint8_t to, int cell);

// `histogram`: the latest current histogram, shown with its caption as a
// strip above the ramps.
void show_levels_editor(ImGuiID id, engine::Levels& levels, const HistogramResult* histogram = nullptr);

}  // namespace tavelu::desktop::nodes
