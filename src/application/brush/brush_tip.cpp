/*
 * Turns the brush tip, samples a bitmap tip from the canvas, and queues a request to place the
 * symmetry axes. Turning and sampling work on a copy of the brush and store it in the session only
 * after the last check has passed, so a refusal leaves the brush as it was. Turning ends an open
 * contact itself, while sampling and axis placement refuse unless the session is idle. Placement
 * changes no brush setting; it only leaves a command in the presentation queue.
 */
#include "application/brush/brush_tip.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "application/brush/brush_contact.h"
#include "application/brush/brush_tool_provider.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_session.h"
#include "common/base64.h"
#include "engine/contact/tool_options.h"

namespace tavelu::application {

namespace {

// The largest 64-bit angle that still rounds to a 32-bit angle below 180.
constexpr double last_angle_below_half_turn = 179.99999237060547;

constexpr std::uint32_t tip_bytes = TAVELU_TIP_BITMAP_BYTES;

// Pairs the source name a caller gives with the code the library's tip_source slot takes.
struct TipSource {
  const char* name;
  std::uint32_t code;
};
constexpr TipSource tip_sources[] = {
    {"alpha", TAVELU_TIP_SOURCE_ALPHA}, {"ink", TAVELU_TIP_SOURCE_INK}, {"selection", TAVELU_TIP_SOURCE_SELECTION}};

json::Value revision_of(const PaintingSession& session) { return session.revision; }

}  // namespace

// Shifts by 180, wraps into one turn and shifts back. From 170 a turn of 20 gives 370, then 10,
// then -170; from -170 a turn of -20 gives -10, then 350, then 170.
float wrapped_tip_angle(double current, double delta) {
  double angle = std::fmod(current + delta + 180.0, 360.0);
  // std::fmod keeps the sign of its first argument, so a negative remainder is moved up by one
  // turn.
  if (angle < 0.0) angle += 360.0;
  angle -= 180.0;
  // From this bound up, narrowing to float would round to 180, which is outside the range. The
  // same direction is returned as -180 instead: 179.999995 becomes -180.
  if (angle >= last_angle_below_half_turn) return -180.0f;
  return static_cast<float>(angle);
}

Result<json::Value> rotate_brush_tip(PaintingSession& session, Operation, const json::Value& args) {
  auto provider = resolve_brush_tool_provider(session);
  if (!provider.ok()) return fail(std::move(provider).error());
  const auto delta = args.is_object() ? args.find("delta_degrees") : args.end();
  // The object test comes first, so the iterator is never compared or read for arguments that are
  // not an object.
  if (!args.is_object() || delta == args.end() || !delta->is_number())
    return fail(invalid_arguments_error("args.delta_degrees requires number"));

  engine::Parameters parameters = session.parameters;
  parameters.tip_angle = wrapped_tip_angle(parameters.tip_angle, delta->get<double>());
  // The turned brush is checked before the contact is touched, so a refusal does not cut a running
  // stroke short.
  TAVELU_TRY(check_tool_dll_capabilities(**provider, parameters));

  if (input_boundary_pending(session))
    return fail(new_action_error("stroke_active", "Wait for pending input before rotating the brush tip"));
  // The open stroke gets its up while the session still holds the old angle; if that event fails,
  // the angle is not changed.
  TAVELU_TRY(end_open_contact(session));
  session.parameters = std::move(parameters);
  return json::Value{{"parameters", write_brush_parameters_json(session)}, {"revision", revision_of(session)}};
}

Result<json::Value> capture_brush_tip(PaintingSession& session, Operation, const json::Value& args) {
  if (!brush_session_idle(session))
    return fail(new_action_error("stroke_active", "Finish the current contact before capturing a brush tip"));
  // A missing source, or one that is not a string, means alpha.
  std::string source = "alpha";
  if (args.is_object()) {
    const auto given = args.find("source");
    if (given != args.end() && given->is_string()) source = given->get<std::string>();
  }
  const engine::Document& document = session.document;
  const engine::SelectionWire* selection = document.selection.current.get();
  // Only the selection source insists on a selection. The other sources still hand an existing one
  // to the library as coverage.
  if (source == "selection" && selection == nullptr)
    return fail(new_action_error("no_selection", "Select an area before capturing a selection tip"));
  const auto known = std::find_if(std::begin(tip_sources), std::end(tip_sources),
                                  [&](const TipSource& each) { return source == each.name; });
  if (known == std::end(tip_sources)) return fail(invalid_arguments_error("Unknown brush tip source"));

  auto provider = resolve_brush_tool_provider(session);
  if (!provider.ok()) return fail(std::move(provider).error());
  const plugins::PluginLibrary& library = **provider;

  // The former tip's shape, roundness, angle and hardness are reset, so they do not carry over to
  // the sampled bitmap.
  engine::Parameters parameters = session.parameters;
  parameters.tip_shape = engine::TipShape::square;
  parameters.tip_roundness = 1.0f;
  parameters.tip_angle = 0.0f;
  parameters.hardness = 1.0f;
  // The brush does not hold the new bitmap yet, so this check cannot cover it; the bitmap feature
  // bit is tested separately below.
  TAVELU_TRY(check_tool_dll_capabilities(library, parameters));

  const auto& tables = library.tables();
  if (!tables.tip_sources || tables.tip_sources->tip_source == nullptr || !tables.tool_options ||
      !library_declares(library, engine::kToolTipBitmapAndTexture))
    return fail(new_action_error("tool_options_unsupported", "Tool library cannot capture brush tips"));

  // The slot only reads the pixels; the view type has no const form.
  const engine::Raster& raster = document.layers.rasters.at(document.layers.active);
  const auto width = static_cast<std::uint32_t>(document.width);
  const auto height = static_cast<std::uint32_t>(document.height);
  // Both views borrow the document's memory and serve only for the call below.
  const RasterView pixels{const_cast<std::uint32_t*>(raster.pixels.data()), raster.pixels.size(), width, height,
                          width, 0, 0, 0};
  // Without a selection the library still gets a valid pointer, to a view whose members are all
  // zero.
  MaskView coverage{};
  if (selection != nullptr)
    coverage = MaskView{selection->coverage.data(), selection->coverage.size(),
                        static_cast<std::uint32_t>(selection->width), static_cast<std::uint32_t>(selection->height),
                        static_cast<std::uint32_t>(selection->width), 0};
  auto tip = std::make_shared<engine::TipBitmap>();
  if (tables.tip_sources->tip_source(&pixels, &coverage, known->code, tip->alpha.data(), tip_bytes) != 0)
    return fail(new_action_error("brush_tip", "Brush tip sampling failed"));
  // A tip with no coverage at all is refused, so the brush keeps its former tip.
  if (std::all_of(tip->alpha.begin(), tip->alpha.end(), [](std::uint8_t value) { return value == 0; }))
    return fail(new_action_error("empty_brush_tip", "The sampled brush tip is empty"));

  // The text is stored with the bitmap while it can still be written; the reply below reads it
  // from there instead of encoding again.
  tip->encoded = encode_base64(tip->alpha);
  parameters.tip_bitmap = engine::SharedTipBitmap(std::move(tip));
  session.parameters = std::move(parameters);
  return json::Value{
      {"tip_bitmap", session.parameters.tip_bitmap->encoded}, {"source", source}, {"revision", revision_of(session)}};
}

Result<json::Value> place_brush_symmetry(PaintingSession& session, Operation, const json::Value&) {
  if (session.client_name != desktop_client)
    return fail(new_action_error("ui_unavailable",
                                 "Axis placement needs a canvas window. Use brush.set with symmetry_x and symmetry_y."));
  if (!brush_session_idle(session))
    return fail(new_action_error("stroke_active", "Lift the pen before placing symmetry axes."));
  // A tool that is neither Brush nor Eraser is this operation's own refusal.
  const plugins::ToolDefinition* tool =
      session.registry != nullptr ? session.registry->find_tool(session.selected_tool) : nullptr;
  const ActionError unavailable = new_action_error("symmetry_unavailable", "Select a Brush or Eraser that supports symmetry.");
  // A tool that is not registered passes this test and is refused by resolve_brush_tool_provider
  // as unknown_tool.
  if (tool != nullptr && !is_brush_or_eraser(tool->kind)) return fail(unavailable);
  auto provider = resolve_brush_tool_provider(session);
  if (!provider.ok()) return fail(std::move(provider).error());
  if (!library_declares(**provider, engine::kToolSymmetry)) return fail(unavailable);
  // The room is tested here because the push below takes the command without a limit.
  if (session.presentation.size() >= presentation_queue_capacity)
    return fail(new_action_error("presentation_queue_full", "Wait for queued presentation commands before retrying"));
  // The identity and revision tell which state of the document the request was made for.
  session.presentation.push_unbounded(json::Value{{"id", "brush.symmetry.place"},
                                                  {"document_identity", session.document.identity},
                                                  {"revision", session.revision}});
  return json::Value{{"queued", true}};
}

}  // namespace tavelu::application
