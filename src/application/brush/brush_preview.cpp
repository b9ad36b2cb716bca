/*
 * Turns a choice of brush into a small picture of a stroke, in two stages. Resolving reads the
 * session and settles the tool, the source of its settings, the provider library and the native
 * tool code; rendering then lays the settings over the brush and calls the library's
 * stroke_preview slot. preview_brush_stroke runs both stages for one operation and packs the
 * coverage as base64. Settings are laid in a fixed order: session brush, tool or preset,
 * overrides, then the preview's own radius and symmetry.
 */
#include "application/brush/brush_preview.h"

#include <algorithm>
#include <cmath>

#include "application/brush/preset_library.h"
#include "application/session/brush_parameters.h"
#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "common/base64.h"
#include "engine/contact/tool_options.h"

namespace tavelu::application {

namespace {

// Resolving and rendering both test for the slot, and both refuse through this one error.
ActionError cannot_preview() {
  return new_action_error("tool_options_unsupported", "Tool library cannot preview brush strokes");
}

// The table is optional and its slot may be null, so both are tested before anything is called
// through it.
bool has_stroke_preview(const plugins::PluginLibrary& library) {
  const auto& table = library.tables().tip_sources;
  return table && table->stroke_preview != nullptr;
}

// The selector of the arguments: a string tool id, or a preset id that is a
// whole number within 32 bits; anything else there counts as absent.
Result<PreviewSelector> read_preview_selector(const json::Value& args) {
  const json::Value* tool = nullptr;
  std::optional<std::uint32_t> preset;
  if (args.is_object()) {
    if (const auto found = args.find("tool_id"); found != args.end() && found->is_string()) tool = &*found;
    if (const auto found = args.find("preset_id"); found != args.end()) preset = json_value_as_u32(*found);
  }
  // Only two usable members conflict: a string tool_id beside a preset_id of "x" counts as a tool
  // alone, because the preset id reads as absent.
  if (tool != nullptr && preset)
    return fail(invalid_arguments_error("Choose either a tool or a saved preset"));
  // With neither member given the selector keeps its default kind, current_brush.
  PreviewSelector selector;
  if (tool != nullptr) {
    selector.kind = PreviewSelector::Kind::tool;
    selector.tool_id = tool->get<std::string>();
  } else if (preset) {
    selector.kind = PreviewSelector::Kind::preset;
    selector.preset_id = *preset;
  }
  return selector;
}

}  // namespace

// A radius of 25 gives 10, 100 gives 20 and is held at 12, and 0.25 gives 1 and is raised to 1.5.
// A negative radius makes the square root NaN; std::max then keeps its first argument, so the
// result is 1.5.
float preview_radius(float radius) { return std::min(12.0f, std::max(1.5f, 2.0f * std::sqrt(radius))); }

// Each kind of selector first fills in the tool id and the source; the checks after the branches
// then apply to all three kinds alike. The session is only read.
Result<BrushPreviewRequest> resolve_brush_preview_request(const PaintingSession& session,
                                                         const PreviewSelector& selector) {
  BrushPreviewRequest request;
  const SessionRegistry* registry = session.registry;
  if (selector.kind == PreviewSelector::Kind::current_brush) {
    request.tool_id = session.selected_tool;
    request.source = CurrentBrush{};
  } else if (selector.kind == PreviewSelector::Kind::tool) {
    const plugins::ToolDefinition* definition =
        registry != nullptr ? registry->find_tool(selector.tool_id) : nullptr;
    if (definition == nullptr) return fail(make_action_error("unknown_tool", selector.tool_id));
    request.tool_id = selector.tool_id;
    request.source = definition->parameters;
  } else {
    auto preset = find_user_preset(session.presets.library, selector.preset_id);
    if (!preset.ok()) return fail(std::move(preset).error());
    const configuration::UserPreset& found = **preset;
    // Without a registry, or when the tool has no owner, this is empty. An empty optional never
    // equals a string, so such a preset is refused just like one whose tool now belongs to another
    // owner.
    const std::optional<std::string> owner = registry != nullptr ? registry->find_tool_owner(found.tool_id)
                                                                 : std::nullopt;
    if (owner != found.owner)
      return fail(new_action_error("preset_provider", "The preset's registered tool is unavailable"));
    request.tool_id = found.tool_id;
    request.source = found.parameters;
  }

  // The current-brush branch has not looked its tool up yet, so a selected tool that is no longer
  // registered is caught here.
  const plugins::ToolDefinition* definition = registry != nullptr ? registry->find_tool(request.tool_id) : nullptr;
  if (definition == nullptr) return fail(make_action_error("unknown_tool", request.tool_id));
  // This also protects the native code chosen below, which tells only the eraser from everything
  // else.
  if (!is_brush_or_eraser(definition->kind))
    return fail(new_action_error("brush_preview", "Select a Brush or Eraser to preview a stroke"));
  request.provider = find_brush_provider_library(session, definition->id, definition->kind);
  if (request.provider == nullptr)
    return fail(new_action_error("tool_plugin_missing", "The selected tool's native provider is unavailable"));
  if (!has_stroke_preview(*request.provider)) return fail(cannot_preview());
  // The session's brush goes in unmodified; the source is laid over it only when the request is
  // rendered.
  request.brush = session.parameters;
  // A native code in the definition wins; without one an eraser gets 2 and a brush gets 1.
  request.native_tool =
      definition->native.value_or(definition->kind == engine::ToolKind::eraser ? 2u : 1u);
  return request;
}

Result<BrushPreview> render_brush_preview(const BrushPreviewRequest& request, const json::Value* overrides) {
  engine::Parameters brush = request.brush;
  // CurrentBrush and a null JSON source match neither branch, so the brush stays as the request
  // holds it.
  if (const auto* parameters = std::get_if<json::Value>(&request.source); parameters && !parameters->is_null()) {
    auto applied = apply_brush_parameter_arguments(brush, *parameters);
    if (!applied.ok()) return fail(std::move(applied).error());
    brush = std::move(applied).value();
  } else if (const auto* preset = std::get_if<engine::PresetParameters>(&request.source)) {
    auto applied = plugins::preset_brush_parameters(*preset, brush);
    if (!applied.ok()) return fail(make_action_error("brush_presets", std::move(applied).error()));
    brush = std::move(applied).value();
  }
  // Overrides come last and win over the tool or preset. A radius given here is still scaled
  // below: 25 is painted at 10.
  if (overrides != nullptr) {
    auto applied = apply_brush_parameter_arguments(brush, *overrides);
    if (!applied.ok()) return fail(std::move(applied).error());
    brush = std::move(applied).value();
  }

  // Previews are never mirrored.
  brush.radius = preview_radius(brush.radius);
  // Symmetry is cleared before the capability check, so that check judges the brush as the preview
  // paints it.
  brush.symmetry = engine::Symmetry::off;
  brush.symmetry_x = 0.5f;
  brush.symmetry_y = 0.5f;

  // The provider must not be null here; resolve_brush_preview_request returns no request without
  // one.
  const plugins::PluginLibrary& library = *request.provider;
  if (!has_stroke_preview(library)) return fail(cannot_preview());
  TAVELU_TRY(check_tool_dll_capabilities(library, brush));
  auto color = parse_hex_rgb(brush.color);
  if (!color.ok()) return fail(std::move(color).error());
  std::uint32_t background = 0;
  // The background colour is parsed only when colour variation uses it, so an unreadable one does
  // not stop a preview without variation; the record then gets 0.
  if (brush.variation.color != 0.0f) {
    auto parsed = parse_hex_rgb(brush.background_color);
    if (!parsed.ok()) return fail(std::move(parsed).error());
    background = *parsed;
  }

  // The buffer has its full 192 * 48 = 9216 bytes before the call, since the library writes
  // through a bare pointer and size. The radius reported is the scaled one, not the brush's own.
  BrushPreview preview{request.tool_id, std::vector<std::uint8_t>(preview_bytes), brush.radius};
  const StrokeSettings settings = engine::stroke_settings_of(brush, *color);
  const engine::ToolOptionsRecord options = engine::build_preview_tool_options_record(brush, background);
  // A nonzero result means failure, and the buffer is then dropped with whatever was written to
  // it.
  if (library.tables().tip_sources->stroke_preview(request.native_tool, &settings, &options.bytes.base,
                                                   preview.coverage.data(), preview.coverage.size()) != 0)
    return fail(new_action_error("brush_preview", "Brush stroke preview failed"));
  return preview;
}

Result<json::Value> preview_brush_stroke(PaintingSession& session, Operation, const json::Value& args) {
  auto selector = read_preview_selector(args);
  if (!selector.ok()) return fail(std::move(selector).error());
  // The token is compared before a preset id is looked up, so an id taken from an outdated list is
  // not resolved against a newer library.
  TAVELU_TRY(check_expected_library_token(session.presets.token, args));
  auto request = resolve_brush_preview_request(session, *selector);
  if (!request.ok()) return fail(std::move(request).error());
  // Only a missing member leaves this null; a JSON null is passed on as a value.
  const json::Value* overrides = nullptr;
  if (args.is_object())
    if (const auto found = args.find("overrides"); found != args.end()) overrides = &*found;
  auto preview = render_brush_preview(*request, overrides);
  if (!preview.ok()) return fail(std::move(preview).error());
  json::Value out = json::Value::object();
  out["width"] = preview_width;
  out["height"] = preview_height;
  out["format"] = "a8";
  out["radius"] = static_cast<double>(preview->radius);
  out["tool_id"] = preview->tool_id;
  // The 9216 coverage bytes become 12288 base64 characters.
  out["data"] = encode_base64(preview->coverage);
  return out;
}

}  // namespace tavelu::application
