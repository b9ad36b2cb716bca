/*
 * Decides how an action started from the desktop runs: at once, or through a parameter form whose
 * first values come from the session and the caller. open_action_form closes any earlier form,
 * marks a tool switch as pending, and then either runs the action or keeps a launch record and
 * opens a window for it. The pending switch and the kept launch live in app.actions and together
 * hold the canvas. finish_command_tool_switch releases the switch once no form, locking window or
 * runnable queued command remains, and the idle checks read the same state.
 */
#include "desktop/actions/action_launch.h"

#include <imgui.h>

#include <utility>

#include "application/adjustments/color_preview_requests.h"
#include "application/session/native_host.h"
#include "application/session/painting_session.h"
#include "application/workbench/sampling_state.h"
#include "configuration/selection_sampling.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/queued_commands.h"
#include "desktop/frame/canvas_lock.h"
#include "desktop/frame/modal_states.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/windows/color_drafts/color_draft_window.h"
#include "desktop/windows/run_command/run_command_window.h"
#include "engine/document/document.h"
#include "common/text_key.h"
#include "i18n/text_format.h"
#include "plugins/definitions/action_rules.h"
#include "plugins/registry/lookups.h"
#include "plugins/registry/tool_definition.h"
#include "ui/widgets/schema_values.h"

namespace tavelu::desktop {

namespace {

// A missing entry and one that is not a boolean both read as false.
bool state_flag(const application::PaintingSession& session, std::string_view entry) {
  const auto found = session.state_entries.find(entry);
  return found != session.state_entries.end() && found->second.is_boolean() && found->second.get<bool>();
}

// Operations that open_action_form runs directly with the caller's arguments, without preparing a
// parameter form.
bool runs_its_dialog(Operation operation) {
  switch (operation) {
    case Operation::hsl_dialog:
    case Operation::tonal_dialog:
    case Operation::grayscale_dialog:
    case Operation::threshold_dialog:
    case Operation::posterize_dialog:
    case Operation::liquify_dialog:
    case Operation::select_layer_alpha:
      return true;
    default:
      return false;
  }
}

// Sets "default" of an existing property, or of a new one when `create`.
void set_default(json::Value& properties, const std::string& key, json::Value value, bool create = false) {
  // Without `create` a schema that lacks the property stays as it is, so session values can be
  // offered in bulk and only those the action declares take effect.
  auto found = properties.find(key);
  if (found == properties.end()) {
    if (!create) return;
    properties[key] = json::Value::object();
    found = properties.find(key);
  }
  // A property whose schema is not an object has no place for a default and is left alone.
  if (!found->is_object()) return;
  (*found)["default"] = std::move(value);
}

// The session is synced first; then the pending switch is released if nothing else holds the
// canvas, otherwise it waits for a later finish_command_tool_switch.
void after_run(App& app) {
  sync_tool_state_from_session(app);
  finish_command_tool_switch(app);
}

// A colour adjustment's draft window or the Run Command window draws the
// form; the launch stays kept until the window closes it.
void hand_to_action_form_window(App& app, ActionFormLaunch launch) {
  // Both windows read the launch, so it may be moved into the app state only after one of them has
  // opened.
  if (!open_color_draft_window(app, launch)) open_action_form_window(app, launch.request);
  app.actions.action_form = std::move(launch);
}

}  // namespace

// Works on copies: the definition and the session stay unchanged. Defaults are written into the
// schema's properties first, then the first arguments are built from that schema, so the form and
// its values agree.
PreparedActionForm prepare_action_form(const plugins::ActionDefinition& definition, std::string_view action,
                                       const application::PaintingSession& session, const json::Value& arguments) {
  PreparedActionForm prepared;
  json::Value schema = plugins::action_input_schema(definition);
  if (!schema.is_object()) schema = json::Value{{"type", "object"}};
  json::Value properties = schema.contains("properties") && schema["properties"].is_object() ? schema["properties"]
                                                                                               : json::Value::object();
  const std::optional<Operation> operation = definition.operation;
  // The property is created if the schema lacks it, so this action always has a parameter and
  // never takes the run-at-once path below.
  if (operation == Operation::document_resolution)
    set_default(properties, "resolution_ppi", session.document.document_info.resolution_ppi, true);
  if (operation == Operation::select_color || operation == Operation::grow_selection ||
      operation == Operation::similar_selection) {
    const json::Value sampling =
        configuration::selection_sampling_to_json(application::current_selection_options(session));
    for (const auto& [key, value] : sampling.items()) set_default(properties, key, value);
  }
  const application::FillOptions fill = application::read_fill_options_from_value(session);
  if (action == "layer.fill") {
    application::FillOptions shown = fill;
    // Gap closing is shown as 0 when the fill is not contiguous, and following line ends needs
    // both: with contiguous off and a stored gap of 4, the form shows gap 0 and follow_ends false,
    // whatever the session's flag says.
    if (!shown.contiguous) shown.close_gap = 0;
    const bool follow = state_flag(session, "fill.follow_ends") && shown.contiguous && shown.close_gap > 0;
    set_default(properties, "follow_ends", follow);
    set_default(properties, "behind", state_flag(session, "fill.behind"));
    const json::Value values = application::fill_options_to_value(shown);
    for (const auto& [key, value] : values.items()) set_default(properties, key, value);
  }
  // Here the stored options are shown unaltered, unlike for layer.fill, where the gap depends on
  // the contiguous setting.
  if (action == "painting.fill.options") {
    const json::Value values = application::fill_options_to_value(fill);
    for (const auto& [key, value] : values.items()) set_default(properties, key, value);
  }
  if (action == "layer.fill" || action == "selection.wand" || action == "selection.grow" ||
      action == "selection.similar") {
    // A caller that passes sample_merged, even as false, has picked its sampling source, so the
    // reference layer must not replace it.
    const bool caller_chose = arguments.is_object() && arguments.contains("sample_merged");
    const std::optional<std::uint64_t> reference = application::painting_reference_layer_id(session);
    // This comes after the fill and selection defaults so that the reference layer wins over them.
    // Both values are set together: naming a layer to sample goes with sample_merged off, and that
    // property is created if the schema lacks it.
    if (properties.contains("sample_layer_id") && !caller_chose && reference) {
      set_default(properties, "sample_layer_id", *reference);
      set_default(properties, "sample_merged", false, true);
    }
  }
  // The properties were edited in a copy and have to be written back; a schema that had none and
  // gained none is not given an empty entry.
  if (schema.contains("properties") || !properties.empty()) schema["properties"] = properties;

  const bool no_parameters = properties.empty();
  // A read-only action without parameters still gets its form, as does one whose schema names no
  // type or a type other than "object".
  if (!plugins::action_is_read_only(definition) && schema.value("type", json::Value()) == "object" && no_parameters) {
    prepared.run_now = true;
    prepared.schema = std::move(schema);
    prepared.arguments = json::Value::object();
    return prepared;
  }
  json::Value initial = ui::default_value_from_schema(schema);
  if (!initial.is_object()) initial = json::Value::object();
  const json::Value required = schema.value("required", json::Value::array());
  // Required properties and those with a default, including the ones prefilled above, get a value
  // of their own on top of what the schema as a whole yields.
  for (const auto& [key, property] : properties.items()) {
    bool listed = false;
    if (required.is_array())
      for (const json::Value& name : required) listed = listed || name == key;
    if (listed || (property.is_object() && property.contains("default")))
      initial[key] = ui::default_value_from_schema(property);
  }
  // The caller's arguments go in last and override each default; keys the schema does not list are
  // kept as well.
  if (arguments.is_object())
    for (const auto& [key, value] : arguments.items()) initial[key] = value;
  prepared.schema = std::move(schema);
  prepared.arguments = std::move(initial);
  return prepared;
}

// A preview is offered only when the arguments can be read as that adjustment's parameters. With
// none, open_action_form leaves form_kind at 255 and the launch stays a plain parameter form.
std::optional<AdjustmentPreviewKind> adjustment_preview_kind(std::string_view action, const json::Value& arguments) {
  const json::Value copy = arguments;
  if (action == "layer.hue_saturation")
    return application::read_hsl_values(copy).ok() ? std::optional(AdjustmentPreviewKind::hsl) : std::nullopt;
  if (action == "layer.brightness_contrast")
    return application::read_tonal_parameters(copy).ok() ? std::optional(AdjustmentPreviewKind::tonal) : std::nullopt;
  if (action == "layer.grayscale")
    return application::read_grayscale_parameters(copy).ok() ? std::optional(AdjustmentPreviewKind::grayscale)
                                                             : std::nullopt;
  if (action == "layer.threshold" || action == "layer.posterize")
    return application::read_quantization_parameters(action == "layer.posterize", copy).ok()
               ? std::optional(AdjustmentPreviewKind::quantization)
               : std::nullopt;
  return std::nullopt;
}

// A tool that is not native needs no library and is usable as soon as it is registered; a native
// one is usable only while its plugin is loaded and has a library bound. A session without a
// registry answers 3, as for an unknown id.
std::uint8_t registered_tool_state(const application::PaintingSession& session, std::string_view id) {
  const application::SessionRegistry* registry = session.registry;
  const plugins::ToolDefinition* tool = registry != nullptr ? registry->find_tool(id) : nullptr;
  if (tool == nullptr) return 3;
  if (!tool->native) return 0;
  const auto registration = registry->find_tool_registration(id);
  const auto plugin = registration ? registry->find_loaded_plugin(registration->plugin_id) : nullptr;
  return plugin != nullptr && plugin->bound_library() != nullptr ? 0 : 2;
}

void open_action_form(App& app, std::string_view action, json::Value arguments) {
  const plugins::PluginRegistry& registry = app.runtime->registry;
  const std::uint8_t tool_mode = registered_tool_state(app.session(), action);
  if (tool_mode == 2) {
    // A tool that cannot be used finishes a pending switch at once.
    if (app.actions.command_tool_switch) sync_brush_mirror(app);
    app.actions.command_tool_switch = false;
  }
  // This must come before the switch is set below: closing an open form clears the flag, which
  // would otherwise undo the new launch's own switch.
  close_action_form(app);
  // Ids that are no tool (3) set the switch too; only an unusable tool (2) does not hold the
  // canvas.
  if (tool_mode != 2) app.actions.command_tool_switch = true;

  const auto found = registry.actions.find(action);
  // An id the registry does not list has no schema to build a form from, so it goes straight to
  // the desktop's own dispatch.
  if (found == registry.actions.end()) {
    run_desktop_action(app, action, json::Value::object());
    after_run(app);
    return;
  }
  const plugins::ActionDefinition definition = found->second;
  if (definition.operation && runs_its_dialog(*definition.operation)) {
    run_desktop_action(app, action, std::move(arguments));
    after_run(app);
    return;
  }
  PreparedActionForm prepared = prepare_action_form(definition, action, app.session(), arguments);
  // No form was kept on this path, so after_run can release the switch right away unless a window
  // or a queued command holds the canvas.
  if (prepared.run_now) {
    run_desktop_action(app, action, json::Value::object());
    after_run(app);
    return;
  }
  ActionFormLaunch launch;
  launch.request = ActionFormRequest{std::string(action), std::move(prepared.schema), std::move(prepared.arguments)};
  launch.title = definition.title;
  launch.plugin = plugins::find_contribution_owner(registry, "actions", action);
  launch.tool_mode = tool_mode;
  launch.resolution_form = definition.operation == Operation::document_resolution;
  launch.request.resolution_action = launch.resolution_form;
  // Identity is recorded for every form; the revision, layer and opening time below only for a
  // preview.
  launch.document_identity = app.session().document.identity;
  // Read from the launch's request, because the prepared arguments were moved into it above.
  launch.preview = adjustment_preview_kind(action, launch.request.arguments);
  if (launch.preview) {
    const engine::Document& document = app.session().document;
    launch.form_kind = 2;
    launch.document_revision = app.session().revision;
    launch.opened_at = app.clock().now();
    // The active index can lie outside the records, for example when there are no layers; the
    // layer id then stays 0 and the name empty.
    if (document.layers.active < document.layers.records.size()) {
      const engine::LayerRecord& layer = document.layers.records[document.layers.active];
      launch.layer_id = layer.id;
      launch.layer_name = layer_display_label(document, document.layers.active);
    }
  }
  hand_to_action_form_window(app, std::move(launch));
}

void close_action_form(App& app) {
  // With no form open nothing is touched, so a switch still pending from an action that ran
  // directly survives this call.
  if (!app.actions.action_form) return;
  app.actions.action_form.reset();
  // A form closed by its window leaves nothing that could clear the switch.
  app.actions.command_tool_switch = false;
}

// The tool kind, the brush mirror, the contact flags and a document
// texture of another size: what every action's refresh covers.
void sync_tool_state_from_session(App& app) { refresh_ui_after_action(app); }

void finish_command_tool_switch(App& app) {
  if (!app.actions.command_tool_switch) return;
  // A form for an unusable tool does not keep the switch waiting; any other open form does, until
  // close_action_form clears it.
  if (app.actions.action_form && app.actions.action_form->tool_mode != 2) return;
  if (canvas_locked(modal_states(app)) || queued_command_available(app)) return;
  // The mirror is refreshed while the switch still holds the canvas, and only then is the hold
  // released.
  sync_brush_mirror(app);
  app.actions.command_tool_switch = false;
}

bool canvas_idle_but_for_buttons(const App& app) {
  // A finished stroke the journal has not taken yet is a pending operation.
  if (!app.session().contact.idle() || app.actions.command_tool_switch) return false;
  // The same exception as in finish_command_tool_switch: a form with tool state 2 leaves the
  // canvas idle.
  if (app.actions.action_form && app.actions.action_form->tool_mode != 2) return false;
  return !canvas_locked(modal_states(app)) && !queued_command_available(app);
}

bool canvas_is_idle(const App& app) {
  if (!canvas_idle_but_for_buttons(app)) return false;
  // Dear ImGui reads button state from its current context, so without one the check is skipped
  // and the buttons count as released.
  if (ImGui::GetCurrentContext() != nullptr)
    for (int button = 0; button < 5; ++button)
      if (ImGui::IsMouseDown(button)) return false;
  return true;
}

}  // namespace tavelu::desktop
