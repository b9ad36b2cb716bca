/*
 * Holds the calculations and checks behind the canvas dialogs, without drawing anything. Units map
 * to JSON names, labels and suffixes, and window sizes follow from the appearance's measures. A
 * plan request gives either an error text or a JSON result, from which the row functions build
 * display lines, returning none when a needed member is absent. The session's contact and stamp
 * supply the busy and stale answers that go into the decision to enable Apply.
 */
#include "desktop/windows/canvas_dialogs/dialog_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "common/action.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

using i18n::tr;

std::string_view canvas_unit_json_name(CanvasUnit unit) {
  switch (unit) {
    case CanvasUnit::millimeters: return "mm";
    case CanvasUnit::inches: return "in";
    case CanvasUnit::pixels: break;
  }
  return "px";
}

const char* canvas_unit_label(CanvasUnit unit) {
  switch (unit) {
    case CanvasUnit::millimeters: return tr_key("Millimeters");
    case CanvasUnit::inches: return tr_key("Inches");
    case CanvasUnit::pixels: break;
  }
  return tr_key("Pixels");
}

const char* canvas_unit_suffix(CanvasUnit unit) {
  switch (unit) {
    case CanvasUnit::millimeters: return " mm";
    case CanvasUnit::inches: return " in";
    case CanvasUnit::pixels: break;
  }
  return " px";
}

json::Value canvas_size_value(double value, CanvasUnit unit) {
  if (!std::isfinite(value)) return json::Value(nullptr);
  // The range test comes before the cast, so the cast always fits. 800.0 pixels becomes the
  // integer 800, while 800.5 or 5000 pixels, or 800 millimeters, stays a float.
  if (unit == CanvasUnit::pixels && value >= 1 && value <= 4096 && std::floor(value) == value)
    return json::Value(static_cast<std::uint64_t>(value));
  return json::Value(value);
}

// At 300 ppi, 600 pixels are 2 inches. The density must not be zero for the physical units; for
// pixels it is ignored.
double pixels_in_unit(double pixels, CanvasUnit unit, double ppi) {
  switch (unit) {
    case CanvasUnit::millimeters: return pixels / ppi * engine::kMillimetresPerInch;
    case CanvasUnit::inches: return pixels / ppi;
    case CanvasUnit::pixels: break;
  }
  return pixels;
}

namespace {

// Text beyond 63 characters is cut off, as snprintf keeps within the buffer and ends it with a
// zero.
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Accepts integers as well as floats, and gives none for a non-object, an absent key or a value
// that is not a number.
std::optional<double> double_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

}  // namespace

std::optional<std::string> pixel_size_row(const json::Value& plan) {
  const auto width = unsigned_member(plan, "width");
  const auto height = unsigned_member(plan, "height");
  if (!width || !height) return std::nullopt;
  return std::string(tr("Pixel Dimensions")) + ": " + std::to_string(*width) + " × " + std::to_string(*height) +
         " px";
}

std::optional<std::string> physical_size_row(const json::Value& plan) {
  if (!plan.is_object()) return std::nullopt;
  const auto info = plan.find("document_info");
  if (info == plan.end()) return std::nullopt;
  const auto width = double_member(*info, "width_mm");
  const auto height = double_member(*info, "height_mm");
  if (!width || !height) return std::nullopt;
  return std::string(tr("Physical Size")) + ": " + fixed(*width, 2) + " × " + fixed(*height, 2) + " mm";
}

// Divides by 1024 * 1024, so 33177600 bytes read "31.6 MiB".
std::string mebibytes_text(std::uint64_t bytes) {
  return fixed(static_cast<double>(bytes) / 1048576.0, 1) + " MiB";
}

std::optional<std::string> memory_row(const json::Value& plan, std::string_view member, const char* label) {
  const auto bytes = unsigned_member(plan, member);
  if (!bytes) return std::nullopt;
  return std::string(tr(label)) + ": " + mebibytes_text(*bytes);
}

// An absent count means no masks, the same as a count of zero.
bool plan_has_raster_masks(const json::Value& plan) {
  const auto count = unsigned_member(plan, "raster_mask_count");
  return count && *count != 0;
}

bool a8_sampler_missing(const json::Value& plan) {
  return true_member(plan, "requires_a8_sampler") && !true_member(plan, "a8_sampler_available");
}

// Only a failed action gives an error. An answer that is no object, or has no "result", is a
// successful outcome holding null, so callers must not take ok() to mean that the plan's members
// exist. The result is moved out of the local answer, not copied.
PlanOutcome run_plan(application::PaintingSession& session, std::string_view action, json::Value args) {
  auto answer = application::execute_action(session, Action{std::string(action), std::move(args), std::nullopt}, false);
  if (!answer.ok()) return fail(std::move(answer).error().message);
  json::Value& value = answer.value();
  if (!value.is_object()) return json::Value(nullptr);
  const auto result = value.find("result");
  return result != value.end() ? std::move(*result) : json::Value(nullptr);
}

bool geometry_apply_enabled(bool stale, bool busy, const PlanOutcome& plan) {
  // plan.ok() must stand before the sampler check, which reads the plan's value.
  return !stale && !busy && plan.ok() && !a8_sampler_missing(plan.value());
}

bool contact_busy(const application::PaintingSession& session) { return !session.contact.idle(); }

DocumentStamp current_stamp(const application::PaintingSession& session) {
  return DocumentStamp{session.document.identity, session.revision};
}

// The wanted width gives way to what fits, but not below the minimum. With control height 24,
// factor 14 wants 336; if 258 fits, the width is 258, and if only 158 fits, min_factor 8 holds it
// at 192, wider than the room. The body likewise keeps at least two control heights on a low
// screen.
DialogSize canvas_dialog_size(float factor, const configuration::Appearance& look, float available_width,
                              float available_height, float stroke, float min_factor) {
  const float ch = look.control_height;
  DialogSize size;
  size.margin = std::round(std::clamp(look.panel_padding, -128.0f, 127.0f));
  const float fitted = available_width - 2 * look.outer_padding - 2 * (stroke + size.margin);
  size.width = std::min(factor * ch, std::max(fitted, min_factor * ch));
  size.content_height =
      std::max(available_height - 5 * ch - 4 * look.panel_padding - 2 * look.outer_padding, 2 * ch);
  return size;
}

// An area 1000 by 800 at 0, 0 with padding 8 puts a 300 wide window at x 692; five rows of 24
// above the centre put its top at y 280.
DialogOrigin right_side_dialog_origin(const configuration::Appearance& look, float area_x, float area_y,
                                      float area_width, float area_height, float outer_width, float rows_above) {
  return DialogOrigin{area_x + area_width - look.outer_padding - outer_width,
                      area_y + area_height / 2 - rows_above * look.control_height};
}

}  // namespace tavelu::desktop
