/*
 * Finds the part of the merged image to keep and either reports it or crops the document to it.
 * Both operations share one path: the options are read leniently, the display is brought up to
 * date, the library's kernel measures the bounds, and a report is built from them. Cropping then
 * goes on to reframe the document when that report says something would change. Refusal during a
 * contact applies to cropping alone.
 */
#include "application/geometry/trim_actions.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "application/geometry/geometry_reports.h"
#include "application/geometry/geometry_session.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_session.h"
#include "engine/geometry/geometry_changes.h"
#include "engine/render/display_render.h"

namespace tavelu::application {

namespace {

ActionError trim_error(std::string message) { return make_action_error("trim", std::move(message)); }

// Only an explicit false turns a side off.
bool side_on(const json::Value& args, const char* key) {
  const auto found = args.find(key);
  return found == args.end() || !found->is_boolean() || found->get<bool>();
}

// A mode that is absent, not a string or not recognised falls back to transparent instead of
// failing.
std::uint32_t trim_mode(const json::Value& args) {
  const auto found = args.find("mode");
  if (found == args.end() || !found->is_string()) return TAVELU_TRIM_TRANSPARENT;
  const std::string& mode = found->get_ref<const std::string&>();
  if (mode == "top_left") return TAVELU_TRIM_TOP_LEFT;
  if (mode == "bottom_right") return TAVELU_TRIM_BOTTOM_RIGHT;
  return TAVELU_TRIM_TRANSPARENT;
}

// The fraction dropped, negative values 0, the top of the u32 range beyond it.
std::uint32_t trim_tolerance(const json::Value& args) {
  const auto found = args.find("tolerance");
  if (found == args.end() || !found->is_number()) return 0;
  const double value = found->get<double>();
  // Written as a negated comparison so that NaN gives 0 along with zero and negative values.
  if (!(value > 0.0)) return 0;
  // Tested before the cast, since converting a double outside the u32 range is undefined.
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

}  // namespace

Result<json::Value> handle_trim(PaintingSession& session, Operation operation, const json::Value& args) {
  const bool crop = operation == Operation::canvas_trim;
  if (crop) TAVELU_TRY(refuse_during_contact(session, "changing canvas geometry"));
  static const json::Value no_arguments = json::Value::object();
  // Arguments that are not an object act as an empty one: transparent mode, tolerance 0 and four
  // sides on.
  const json::Value& given = args.is_object() ? args : no_arguments;
  TrimOptions options{trim_mode(given), trim_tolerance(given), 0};
  // One bit per side: with "left" alone set to false the mask is 1 + 2 + 4 = 7.
  if (side_on(given, "top")) options.sides |= 1u;
  if (side_on(given, "right")) options.sides |= 2u;
  if (side_on(given, "bottom")) options.sides |= 4u;
  if (side_on(given, "left")) options.sides |= 8u;
  if (options.sides == 0) return fail(trim_error("Choose at least one side to trim"));

  const GeometryKernelsHold painting = geometry_kernels(session);
  // Asked before the render, so a library without the trim kernel fails before that work is done.
  if (auto offered = engine::require_trim_kernel(painting.kernels); !offered.ok())
    return fail(trim_error(std::move(offered).error()));
  engine::Document& document = session.document;
  // Must come before the composite is read below; pending damage would otherwise leave old pixels
  // in the measurement.
  engine::render_display_damage(document);
  if (document.display.render_error)
    return fail(trim_error("Cannot analyze merged artwork: " + *document.display.render_error));
  auto kept = engine::trim_bounds_native(painting.kernels, options, document.display.composite, document.width,
                                         document.height);
  if (!kept.ok()) return fail(trim_error(std::move(kept).error()));
  json::Value report = trim_report(*kept, document.width, document.height, session.revision,
                                   session.contact.drawing());
  if (!crop) return report;
  if (report["would_change"].get<bool>()) {
    const TrimRect& rect = **kept;
    // The offsets are the negated corner: a rectangle at x 10, y 20 is passed as -10, -20, which
    // moves that corner to the new origin.
    auto changed = engine::reframe_document(painting.kernels, document, rect.width, rect.height,
                                            -static_cast<std::int32_t>(rect.x), -static_cast<std::int32_t>(rect.y));
    if (!changed.ok()) return fail(trim_error(std::move(changed).error()));
  }
  return build_canvas_state_json(session);
}

}  // namespace tavelu::application
