/*
 * Runs tool choice, brush parameters, pen samples, strokes, colour picking and view changes from
 * JSON arguments against one shared PaintingSession. The tool and parameter handlers build the new
 * parameters aside, end the active contact and only then store them; a stroke is instead refused
 * while a contact is active. A stroke selects its tool through the dispatcher and then becomes the
 * same pointer events that single samples use.
 */
#include "application/painting/painting_operations.h"

#include <string>
#include <utility>
#include <vector>

#include "application/session/brush_parameters.h"
#include "application/session/canvas_state.h"
#include "application/session/dispatcher.h"
#include "engine/contact/paint_admission.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "common/action_error_json.h"
#include "engine/forms/brush_parameters.h"
#include "engine/forms/view.h"

namespace tavelu::application {

namespace {

using engine::ToolKind;

constexpr std::uint32_t stroke_sample_interval_ms = 8;

// Null for a missing key and for args that are not an object; a member holding JSON null still
// gives a pointer. The pointer borrows from args.
const json::Value* member(const json::Value& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  const auto found = args.find(key);
  return found != args.end() ? &*found : nullptr;
}

// A value of another type gives null just like a missing key, so a stroke with a non-string tool
// uses the selected one.
const std::string* string_member(const json::Value& args, std::string_view key) {
  const json::Value* value = member(args, key);
  return value != nullptr && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

// A session without a registry answers unknown_tool as well, so a successful result never holds
// null.
Result<const plugins::ToolDefinition*> find_tool(const PaintingSession& session, const std::string& id) {
  const plugins::ToolDefinition* tool = session.registry != nullptr ? session.registry->find_tool(id) : nullptr;
  if (tool == nullptr) return fail(new_action_error("unknown_tool", id));
  return tool;
}

bool paints_pixels(ToolKind tool) { return tool == ToolKind::brush || tool == ToolKind::eraser; }

// The samples of a stroke: a down, then moves; missing times 8 ms apart.
Result<std::vector<Pointer>> read_stroke_samples(const json::Value& points) {
  std::vector<Pointer> samples;
  samples.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Counted from the index, not from the previous sample's time: points 0, 1 and 2 default to 0,
    // 8 and 16 ms.
    const auto default_time = static_cast<std::uint32_t>(i * stroke_sample_interval_ms);
    auto sample = read_stroke_point(points[i], i == 0 ? PointerPhase::down : PointerPhase::move, default_time);
    if (!sample.ok()) return fail(action_error_from_json_error(std::move(sample).error()));
    // Every sample is validated before the first reaches the session, so a bad last point means
    // that no point is drawn.
    TAVELU_TRY(validate_pointer_sample(*sample));
    samples.push_back(*sample);
  }
  return samples;
}

// Samples run one by one: on their own when the action is the top-level
// call, or when the contact is journalled.
bool journal_samples(const PaintingSession& session) {
  return contact_end_is_journalled(session);
}

// Leaves out untouched when the key is missing or not a number, so a view request can name only
// the members it changes.
void store_number(const json::Value& args, std::string_view key, float& out) {
  const json::Value* value = member(args, key);
  if (value != nullptr && value->is_number()) out = value->get<float>();
}

void store_flag(const json::Value& args, std::string_view key, bool& out) {
  const json::Value* value = member(args, key);
  if (value != nullptr && value->is_boolean()) out = value->get<bool>();
}

// A view has no text to refuse, so its form always writes.
json::Value view_value(const engine::View& view) { return engine::write_value(view).value(); }

}  // namespace

Result<json::Value> handle_select_tool(PaintingSession& session, Operation, const json::Value& args) {
  const std::string* id = string_member(args, "tool");
  if (id == nullptr) return fail(invalid_arguments_error("args.tool requires string"));
  auto tool = find_tool(session, *id);
  if (!tool.ok()) return fail(std::move(tool).error());
  const plugins::ToolDefinition& definition = **tool;

  const ToolKind kind = definition.kind;
  engine::Parameters parameters = session.parameters;
  // An explicit preset wins over the tool's own parameters, which are then not applied at all.
  if (const json::Value* preset = member(args, "parameters")) {
    if (!paints_pixels(kind))
      return fail(new_action_error("invalid_tool", "Only Brush and Eraser can restore preset parameters"));
    auto read = preset_parameters_from_object(*preset);
    if (!read.ok()) return fail(make_action_error("invalid_parameters", std::move(read).error()));
    // The preset brings everything but the two colours.
    static_cast<engine::PresetParameters&>(parameters) = std::move(read).value();
  } else if (!definition.parameters.is_null()) {
    auto applied = apply_brush_parameter_arguments(parameters, definition.parameters);
    if (!applied.ok()) return fail(std::move(applied).error());
    parameters = std::move(applied).value();
  }
  // The errors above return with the contact still open and the session unchanged. The contact
  // ends before the assignments so that it finishes with the tool and parameters it was using.
  finish_active_contact_quietly(session);
  session.selected_tool = *id;
  session.tool_kind = kind;
  session.parameters = std::move(parameters);
  // Comes after the assignments because it gets only the session, which must already hold the new
  // tool, kind and parameters.
  prepare_selected_tool(session);
  return json::Value{{"selected_tool", *id}};
}

Result<json::Value> handle_parameters(PaintingSession& session, Operation, const json::Value& args) {
  // Applied first and stored afterwards: an argument error returns with the contact still active
  // and the session's parameters unchanged.
  auto applied = apply_brush_parameter_arguments(session.parameters, args);
  if (!applied.ok()) return fail(std::move(applied).error());
  finish_active_contact_quietly(session);
  session.parameters = std::move(applied).value();
  return write_brush_parameters_json(session);
}

Result<json::Value> handle_pointer(PaintingSession& session, Operation, const json::Value& args) {
  auto sample = read_pointer_argument(args);
  if (!sample.ok()) return fail(action_error_from_json_error(std::move(sample).error()));
  TAVELU_TRY(handle_pointer_event(session, *sample, true, false));
  return json::Value{{"drawing", session.contact.drawing()}};
}

Result<json::Value> handle_stroke(PaintingSession& session, Operation, const json::Value& args) {
  const json::Value* points = member(args, "points");
  if (points == nullptr || !points->is_array() || points->empty())
    return fail(invalid_arguments_error("args.points requires array"));
  auto samples = read_stroke_samples(*points);
  if (!samples.ok()) return fail(std::move(samples).error());
  // Must come before the tool is selected: handle_select_tool ends the active contact, and this
  // check would then find none to refuse.
  if (session.contact.active()) return fail(new_action_error("stroke_active", "Finish the current stroke first"));

  const std::string* tool_id = string_member(args, "tool");
  // The named tool is looked up but not selected yet, so the admission check below can refuse the
  // stroke while the session keeps its old tool.
  ToolKind tool = session.tool_kind;
  if (tool_id != nullptr) {
    auto found = find_tool(session, *tool_id);
    if (!found.ok()) return fail(std::move(found).error());
    tool = (*found)->kind;
  }
  // The first sample's own override beats the named tool: with a brush as tool and an override
  // that does not paint, the layer is not checked.
  const ToolKind first_tool = samples->front().tool_override.value_or(tool);
  if (paints_pixels(first_tool) && session.document.masks.state.target.kind == engine::PaintTarget::Kind::kLayerPixels)
    TAVELU_TRY(engine::check_layer_edit_admission(engine::EditKind::pixel_edit, session.document, session.document.layers.active));
  if (tool_id != nullptr) {
    auto selected = dispatch_builtin_operation(session, Operation::select_tool, json::Value{{"tool", *tool_id}});
    if (!selected.ok()) return fail(std::move(selected).error());
  }

  const bool journal = journal_samples(session);
  for (const Pointer& sample : *samples) TAVELU_TRY(handle_pointer_event(session, sample, journal, false));
  // The up repeats the last sample with only the phase changed. back() is valid because an empty
  // points array was refused above. A single point thus sends two events, a down and an up.
  Pointer up = samples->back();
  up.phase = PointerPhase::up;
  TAVELU_TRY(handle_pointer_event(session, up, journal, false));
  json::Value answer = json::Value::object();
  // Counts the points given, without the added up: three points send four events and answer 3.
  answer.emplace("points", samples->size());
  return answer;
}

Result<json::Value> handle_pick(PaintingSession& session, Operation, const json::Value& args) {
  const json::Value* x = member(args, "x");
  const json::Value* y = member(args, "y");
  if (x == nullptr || !x->is_number() || y == nullptr || !y->is_number())
    return fail(invalid_arguments_error("args.x and args.y require number"));
  TAVELU_TRY(pick_canvas_color(session, x->get<float>(), y->get<float>()));
  return json::Value{{"color", session.parameters.color}};
}

Result<json::Value> handle_view(PaintingSession& session, Operation, const json::Value& args) {
  // The presence of either key is enough, whatever its type or value. The call comes before the
  // first store, so its failure returns with none of the members below stored.
  if (member(args, "mirror_x") != nullptr || member(args, "mirror_y") != nullptr)
    TAVELU_TRY(mirror_canvas_view(session));
  engine::View& view = session.view;
  store_number(args, "zoom", view.zoom);
  store_number(args, "pan_x", view.pan_x);
  store_number(args, "pan_y", view.pan_y);
  store_flag(args, "mirror_x", view.mirror_x);
  store_flag(args, "mirror_y", view.mirror_y);
  store_flag(args, "fit", view.fit);
  return view_value(view);
}

Result<json::Value> handle_mirror_view(PaintingSession& session, Operation operation, const json::Value&) {
  TAVELU_TRY(mirror_canvas_view(session));
  const bool horizontal = operation == Operation::mirror_view;
  bool& flag = horizontal ? session.view.mirror_x : session.view.mirror_y;
  flag = !flag;
  json::Value out = view_value(session.view);
  // Set explicitly, so the answer holds the new flag whatever the form wrote for it.
  out[horizontal ? "mirror_x" : "mirror_y"] = flag;
  return out;
}

}  // namespace tavelu::application
