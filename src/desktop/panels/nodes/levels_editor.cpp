/*
 * Shows one channel of a levels adjustment at a time and edits it in place. Each frame copies the
 * chosen channel out with levels_channel, lets the widgets change the copy, and stores it back
 * with set_levels_channel before the reset buttons run. Master and the three colours thereby share
 * the same widgets, and the two accessors hide where each range is kept.
 */
#include "desktop/panels/nodes/levels_editor.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "common/text_key.h"
#include "desktop/panels/nodes/editor_width.h"
#include "desktop/panels/nodes/histogram/histogram_record.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {
namespace {

// Indexed by channel number, so the order must match levels_channel: 0 master, 1 red, 2 green, 3
// blue.
const char* const channel_names[] = {tr_key("Master RGB"), tr_key("Red"), tr_key("Green"), tr_key("Blue")};

void draw_level_ramp(std::uint8_t from, std::uint8_t to) {
  const float width = editor_available_width();
  const float height = std::max(0.35f * ImGui::GetFrameHeight(), 4.0f);
  // Taken before Dummy, which reserves the space and moves the cursor on.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(width, height));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  for (int cell = 0; cell < 32; ++cell) {
    const std::uint8_t grey = level_ramp_cell(from, to, cell);
    draw->AddRectFilled(ImVec2(at.x + width * static_cast<float>(cell) / 32.0f, at.y),
                        ImVec2(at.x + width * static_cast<float>(cell + 1) / 32.0f, at.y + height),
                        IM_COL32(grey, grey, grey, 255));
  }
}

void level_byte_field(const char* label, std::uint8_t& value) {
  ImGui::TextUnformatted(compositing_text(label));
  // DragInt needs an int, so the byte is edited through a copy and written back only on a change.
  int field = value;
  ImGui::SetNextItemWidth(editor_available_width());
  // The untranslated label keeps the ids of the "##byte" fields apart and independent of the
  // language.
  ImGui::PushID(label);
  if (ImGui::DragInt("##byte", &field, 0.25f, 0, 255, "%d", ImGuiSliderFlags_AlwaysClamp))
    value = static_cast<std::uint8_t>(std::clamp(field, 0, 255));
  ImGui::PopID();
}

}  // namespace

engine::LevelsRange levels_channel(const engine::Levels& levels, std::uint32_t channel) {
  switch (channel) {
    case 1:
      return levels.channels.red;
    case 2:
      return levels.channels.green;
    case 3:
      return levels.channels.blue;
    // Any channel number other than 1 to 3 means master, here and in set_levels_channel.
    default:
      return {levels.input_black, levels.input_white, levels.gamma, levels.output_black, levels.output_white};
  }
}

void set_levels_channel(engine::Levels& levels, std::uint32_t channel, const engine::LevelsRange& range) {
  switch (channel) {
    case 1:
      levels.channels.red = range;
      return;
    case 2:
      levels.channels.green = range;
      return;
    case 3:
      levels.channels.blue = range;
      return;
    default:
      levels.input_black = range.input_black;
      levels.input_white = range.input_white;
      levels.gamma = range.gamma;
      levels.output_black = range.output_black;
      levels.output_white = range.output_white;
  }
}

bool levels_are_identity(const engine::Levels& levels) {
  return engine::levels_range_is_identity(levels_channel(levels, 0)) && engine::levels_channels_are_identity(levels);
}

// Equal points count as inverted too: black 128 with white 128 gives true.
bool levels_input_inverted(const engine::LevelsRange& range) { return range.input_black >= range.input_white; }

std::uint8_t level_ramp_cell(std::uint8_t from, std::uint8_t to, int cell) {
  // Dividing by 31 makes cell 0 exactly from and cell 31 exactly to; from 0 to 255, cell 16 is
  // 131.6, rounded to 132. A falling ramp works too, as the difference is taken in double and may
  // be negative.
  const double grey = std::round(from + (static_cast<double>(to) - from) * cell / 31.0);
  return static_cast<std::uint8_t>(std::clamp(grey, 0.0, 255.0));
}

void show_levels_editor(ImGuiID id, engine::Levels& levels, const HistogramResult* histogram) {
  ImGui::PushOverrideID(id);
  std::uint32_t& channel = ui::widget_state<std::uint32_t>(ImGui::GetID("channel"));
  // The stored number indexes channel_names below, so it is bounded first.
  channel = std::min<std::uint32_t>(channel, 3);
  engine::LevelsRange range = levels_channel(levels, channel);

  ImGui::TextUnformatted(compositing_text(tr_key("Channel")));
  ImGui::SetNextItemWidth(editor_available_width());
  if (ImGui::BeginCombo("##channel", compositing_text(channel_names[channel]))) {
    for (std::uint32_t k = 0; k < 4; ++k) {
      if (ImGui::Selectable(compositing_text(channel_names[k]), k == channel)) {
        channel = k;
        // Without this reload the store further down would write the old channel's numbers into
        // the new one.
        range = levels_channel(levels, channel);
      }
    }
    ImGui::EndCombo();
  }

  if (histogram != nullptr) {
    show_histogram_caption(*histogram);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(editor_available_width(), 2.0f * ImGui::GetFrameHeight());
    ImGui::Dummy(size);
    // The space is laid out either way; only the drawing is skipped when it is out of sight.
    if (ImGui::IsItemVisible())
      draw_histogram_underlay(*ImGui::GetWindowDrawList(), at, ImVec2(at.x + size.x, at.y + size.y),
                              histogram->bins[histogram_channel_of(channel)]);
  }
  ui::strong_text(compositing_text(tr_key("Input Levels")));
  draw_level_ramp(0, 255);
  level_byte_field(tr_key("Input Black"), range.input_black);
  ImGui::TextUnformatted(compositing_text(tr_key("Midtone Gamma")));
  ImGui::SetNextItemWidth(editor_available_width());
  const double gamma_low = 0.1;
  const double gamma_high = 10.0;
  ImGui::DragScalar("##gamma", ImGuiDataType_Double, &range.gamma, 0.01f, &gamma_low, &gamma_high, "%.2f",
                    ImGuiSliderFlags_AlwaysClamp);
  level_byte_field(tr_key("Input White"), range.input_white);
  ImGui::Dummy(ImVec2(0.0f, std::round(ImGui::GetStyle().ItemSpacing.y * 32.0f) / 32.0f));
  ui::strong_text(compositing_text(tr_key("Output Levels")));
  draw_level_ramp(range.output_black, range.output_white);
  level_byte_field(tr_key("Output Black"), range.output_black);
  level_byte_field(tr_key("Output White"), range.output_white);
  // Only warns; the inverted range is still stored.
  if (levels_input_inverted(range)) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    push_editor_text_wrap();
    ImGui::TextUnformatted(compositing_text(levels_inverted_message));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
  }
  // Has to come before the reset buttons, or it would overwrite what they reset.
  set_levels_channel(levels, channel, range);

  ImGui::BeginDisabled(engine::levels_range_is_identity(range));
  if (ImGui::Button(compositing_text(tr_key("Reset Channel")))) set_levels_channel(levels, channel, {});
  ImGui::EndDisabled();
  // Reads levels and not range, so it already sees a channel reset made in this frame.
  ImGui::BeginDisabled(levels_are_identity(levels));
  if (ImGui::Button(compositing_text(tr_key("Reset Levels")))) levels = engine::Levels{};
  ImGui::EndDisabled();
  ImGui::PopID();
}

}  // namespace tavelu::desktop::nodes
