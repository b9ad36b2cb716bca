/*
 * Turns appearance sizes, a layer record and an opacity byte into the heights, texts and badge
 * lists the rows draw. The functions keep no state, so equal arguments give equal results.
 * layer_row_badges decides how many slots a row needs and badge_slot_left places them, so both
 * must work from the same slot count.
 */
#include "desktop/panels/layers/row_metrics.h"

#include <algorithm>
#include <cmath>

#include "common/text_key.h"
#include "engine/document/layer_record.h"

namespace tavelu::desktop {

float layer_row_height(const configuration::Appearance& look) {
  const float framed = 2 * look.panel_padding + look.control_height;
  const float two_lines = 2 * look.item_spacing + 1.5f * look.font_size + 1.5f * look.small_font_size;
  if (std::isnan(two_lines)) return framed;
  return std::max(framed, two_lines);
}

float item_row_height(const configuration::Appearance& look) { return look.control_height + look.panel_padding; }

float row_depth_indent(std::uint64_t depth, float row_width, const configuration::Appearance& look) {
  const float wanted = (look.panel_padding + look.item_spacing) * static_cast<float>(depth);
  // With a row 300 wide and controls 24 high the cap is 204; at 12 per level, depth 17 reaches it
  // and deeper rows line up there. The inner max keeps a narrow row from getting a negative
  // indent.
  return std::min(wanted, std::max(row_width - 4 * look.control_height, 0.0f));
}

std::string layer_subtitle(std::string_view blend_name, std::uint8_t opacity) {
  // Whole percent, halves away from zero: 128 reads 50.
  const long percent = std::lround(static_cast<double>(opacity) * 100.0 / 255.0);
  std::string text(blend_name);
  text += " · ";
  text += std::to_string(percent);
  text += '%';
  return text;
}

RowBadges layer_row_badges(const engine::LayerRecord& record, std::uint64_t reference_layer) {
  RowBadges out;
  // Id 0 stands for no reference, so it is ruled out before the comparison.
  if (reference_layer != 0 && reference_layer == record.id) out.badges.push_back({0xE3AE, tr_key("Line Art Reference")});
  if (record.alpha_locked) out.badges.push_back({0xE3EC, tr_key("Transparency Locked")});
  if (record.pixel_locked) out.badges.push_back({0xE899, tr_key("Pixel Locked")});
  if (record.position_locked) out.badges.push_back({0xE89F, tr_key("Position Locked")});
  out.link_mark = record.links.has_value();
  return out;
}

float badge_slot_left(std::size_t slot, std::size_t count, float right, float text_left,
                      const configuration::Appearance& look) {
  const float width = look.small_font_size + look.item_spacing;
  // Three slots 16 wide ending at 200 start at 152, and slot 2 begins at 184.
  const float start = std::max(right - width * static_cast<float>(count), text_left);
  return start + width * static_cast<float>(slot);
}

std::uint32_t mix_row_colour(std::uint32_t a, std::uint32_t b, float weight) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double ca = (a >> shift) & 0xFF;
    const double cb = (b >> shift) & 0xFF;
    // 200 and 100 at weight 0.25 give 125.5, stored as 125. The clamp keeps the value within one
    // byte, so the shift below cannot spill into the next channel.
    const double c = std::clamp(ca * weight + cb * (1.0 - weight) + 0.5, 0.0, 255.0);
    out |= static_cast<std::uint32_t>(c) << shift;
  }
  return out;
}

}  // namespace tavelu::desktop
