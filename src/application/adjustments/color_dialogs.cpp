/*
 * Opens the desktop's colour controls by checking starting values and queueing a command, without
 * touching a pixel. Each opener refuses other clients, reads its values with the readers shared
 * with the previews, and writes them back in full as the arguments of the apply action. All of
 * them end in open_color_controls, which checks that action against the session and pushes the
 * command to the presentation queue. The caller gets the same facts as the queue, except the
 * command's id and values.
 */
#include "application/adjustments/color_dialogs.h"

#include <string>
#include <utility>

#include "application/adjustments/color_preview_requests.h"
#include "application/session/painting_session.h"

namespace tavelu::application {
namespace {

using json::Value;

Status require_desktop(const PaintingSession& session, std::string_view message) {
  if (session.client_name != desktop_client) return fail(new_action_error("ui_unavailable", message));
  return {};
}

// "parameters", the empty object when absent.
Value starting_values(const Value& args) {
  // Arguments that are not an object count as having no parameters, so the dialog opens with the
  // reader's defaults instead of failing.
  if (args.is_object())
    if (const auto found = args.find("parameters"); found != args.end()) return *found;
  return Value::object();
}

// The action carries no expected revision, unlike the one a preview builds, because the dialog
// opens on whatever revision the session has now.
Result<Value> open_with(PaintingSession& session, ColorPreviewKind kind, Value values, std::string_view command_id) {
  return open_color_controls(session, Action{std::string(color_apply_action(kind)), std::move(values), std::nullopt},
                             command_id);
}

constexpr std::string_view quantization_message =
    "Quantization controls require the desktop; use the direct layer action headlessly";

}  // namespace

Result<Value> open_hsl_controls(PaintingSession& session, const Value& args) {
  TAVELU_TRY(require_desktop(
      session, "Hue/Saturation controls require the desktop; use layer.hue_saturation for headless editing"));
  auto hsl = read_hsl_values(starting_values(args));
  if (!hsl.ok()) return fail(std::move(hsl).error());
  // read_hsl_values only reads the numbers; this is the step that refuses values out of range
  // before anything is queued.
  TAVELU_TRY(check_hsl_preview_values(*hsl));
  return open_with(session, ColorPreviewKind::hsl, hsl_to_json(*hsl), "hsl.open");
}

Result<Value> open_tonal_controls(PaintingSession& session, const Value& args) {
  TAVELU_TRY(require_desktop(
      session, "Brightness/Contrast controls require the desktop; use layer.brightness_contrast for headless editing"));
  auto tonal = read_tonal_parameters(starting_values(args));
  if (!tonal.ok()) return fail(std::move(tonal).error());
  return open_with(session, ColorPreviewKind::tonal, write_tonal_parameters(*tonal), "tonal.open");
}

Result<Value> open_grayscale_controls(PaintingSession& session, const Value& args) {
  TAVELU_TRY(
      require_desktop(session, "Grayscale controls require the desktop; use layer.grayscale for headless editing"));
  auto grayscale = read_grayscale_parameters(starting_values(args));
  if (!grayscale.ok()) return fail(std::move(grayscale).error());
  return open_with(session, ColorPreviewKind::grayscale, write_grayscale_parameters(*grayscale), "grayscale.open");
}

Result<Value> open_quantization_controls(PaintingSession& session, const Value& args, bool posterize) {
  TAVELU_TRY(require_desktop(session, quantization_message));
  auto value = read_quantization_parameters(posterize, starting_values(args));
  if (!value.ok()) return fail(std::move(value).error());
  // The same flag picks kind, key and command id, so the three cannot disagree.
  return open_with(session, posterize ? ColorPreviewKind::posterize : ColorPreviewKind::threshold,
                   write_quantization_parameters(posterize, *value), posterize ? "posterize.open" : "threshold.open");
}

Result<Value> open_color_controls(PaintingSession& session, const Action& apply, std::string_view command_id) {
  // Checked again here because this function is public and can be called without going through one
  // of the openers.
  TAVELU_TRY(require_desktop(session, "Color controls require the desktop"));
  auto definition = check_color_apply_action(session, apply);
  if (!definition.ok()) return fail(std::move(definition).error());
  const engine::Document& document = session.document;
  const std::uint64_t layer_id = document.layers.records[document.layers.active].id;
  Value answer{{"queued", true},
               {"document_identity", document.identity},
               {"revision", session.revision},
               {"layer_id", layer_id}};
  // The copy is taken before the id and values are added, so these reach the queue but not the
  // answer.
  Value command = answer;
  command["id"] = std::string(command_id);
  command["value"] = apply.args;
  // A failed push is returned as the error, so the caller sees "queued" only when the command was
  // accepted.
  TAVELU_TRY(session.presentation.push(std::move(command)));
  return answer;
}

}  // namespace tavelu::application
