/*
 * Turns a click and the options in force into JSON arguments for the wand and the fill. Both
 * builders pass the position through click_pixel, and the combine mode is worked out separately so
 * the caller can hand it to the wand as text.
 */
#include "desktop/canvas/click_tools.h"

#include <cmath>

namespace tavelu::desktop {

std::string selection_combine_mode(ui::Modifiers modifiers, std::string_view toolbox_mode) {
  if (modifiers.shift && modifiers.alt) return "intersect";
  if (modifiers.shift) return "add";
  if (modifiers.alt) return "subtract";
  return std::string(toolbox_mode);
}

std::uint64_t click_pixel(float coordinate) {
  // 12.9 gives 12 and -0.5 gives 0; NaN fails the comparison below and gives 0 too.
  const float floored = std::floor(coordinate);
  return floored > 0.0f ? static_cast<std::uint64_t>(floored) : 0;
}

json::Value wand_arguments(ViewPoint position, std::string_view mode, const configuration::SelectionSampling& options,
                           std::optional<std::uint64_t> reference_layer) {
  json::Value args = json::Value::object();
  args["x"] = click_pixel(position.x);
  args["y"] = click_pixel(position.y);
  args["mode"] = std::string(mode);
  args["tolerance"] = options.tolerance;
  args["contiguous"] = options.contiguous;
  // A reference layer takes the place of the merged flag, so the wand sends exactly one of the two
  // keys, with sample_merged present even when false.
  if (reference_layer)
    args["sample_layer_id"] = *reference_layer;
  else
    args["sample_merged"] = options.sample_merged;
  return args;
}

json::Value fill_arguments(const FillClick& click) {
  json::Value args = json::Value::object();
  args["x"] = click_pixel(click.position.x);
  args["y"] = click_pixel(click.position.y);
  args["color"] = click.color;
  if (std::isfinite(click.opacity))
    args["opacity"] = click.opacity;
  else
    args["opacity"] = nullptr;
  args["tolerance"] = click.options.tolerance;
  args["contiguous"] = click.options.contiguous;
  args["expand"] = static_cast<std::int64_t>(click.options.expand);
  args["feather"] = click.options.feather;
  if (click.reference_layer)
    args["sample_layer_id"] = *click.reference_layer;
  else if (click.options.sample_merged)
    args["sample_merged"] = true;
  if (click.behind) args["behind"] = true;
  // Without contiguous the gap is left out, and follow_ends with it.
  if (click.options.close_gap != 0 && click.options.contiguous) {
    args["close_gap"] = click.options.close_gap;
    if (click.follow_ends) args["follow_ends"] = true;
  }
  return args;
}

}  // namespace tavelu::desktop
