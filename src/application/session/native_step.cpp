/*
 * Runs one planned native action from admission to result. The checks on permission, layer and
 * renderability come first, then the action is bound to a plugin and a call cycle is refused, and
 * only then is the live contact ended and the plugin called. The instance leaves the session's
 * cache for the length of the call and goes back afterwards, whether the call succeeded or not.
 * The call stack in the session is what nested queries are tested against.
 */
#include "application/session/native_step.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "application/session/layer_edit_admission.h"
#include "application/session/native_invocation.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/session/step_guards.h"
#include "application/workbench/sampling_state.h"
#include "common/schema_validation.h"
#include "engine/composition/state_validation.h"
#include "plugins/definitions/action_rules.h"
#include "plugins/registry/lookups.h"

namespace tavelu::application {

namespace {

constexpr std::string_view fill_action = "layer.fill";

// A missing, non-boolean or non-object value reads as false, so malformed arguments do not trigger
// the alpha lock refusal.
bool fills_behind(const json::Value& args) {
  if (!args.is_object()) return false;
  const auto behind = args.find("behind");
  return behind != args.end() && behind->is_boolean() && behind->get<bool>();
}

// The cached instance of the plugin, else a new one.
Result<std::unique_ptr<NativeInstance>> take_instance(PaintingSession& session, const std::string& plugin_id,
                                                      NativePlugin& plugin) {
  const auto cached = session.plugin_instances.find(plugin_id);
  if (cached != session.plugin_instances.end()) {
    // Ownership moves to the caller and the entry is erased, so the cache holds no empty pointer
    // during the call. The caller has to put the instance back.
    std::unique_ptr<NativeInstance> instance = std::move(cached->second);
    session.plugin_instances.erase(cached);
    return instance;
  }
  return session.native_host->create_instance(plugin);
}

}  // namespace

Result<json::Value> run_native_step(PaintingSession& session, const PlannedStep& step,
                                    const plugins::ActionDefinition& definition) {
  TAVELU_TRY(check_native_action_admission(session, definition));
  engine::Document& document = session.document;
  const std::uint64_t active = document.layers.active;
  if (step.action == fill_action) {
    // The reference a fill names must exist and not be the layer it paints.
    auto reference = read_sampling_arguments(session, step.args, true);
    if (!reference.ok()) return fail(std::move(reference).error());
    // Just the filling behind is refused here; an ordinary fill on a locked layer goes on to the
    // later checks.
    if (fills_behind(step.args) && active < document.layers.records.size() &&
        document.layers.records[active].alpha_locked)
      return fail(new_action_error("alpha_locked", "Unlock layer transparency before filling behind existing paint."));
  }
  // Reached through another plugin's query, the action may edit pixels only
  // as far as that plugin may.
  const plugins::PixelAccess access = session.native_pixel_grant.value_or(true)
                                          ? plugins::effective_pixel_access(definition)
                                          : plugins::PixelAccess::none;
  TAVELU_TRY(engine::check_layer_edit_admission(edit_kind_for(access), document, active));
  // A handler that edits pixels leaves a document that must still render.
  if (access != plugins::PixelAccess::none) {
    // Adjustment parameters are validated before the general render check, so a bad parameter is
    // reported as itself and not as "mask_renderer".
    const bool adjustments = document_has_adjustment_items(document);
    if (adjustments) TAVELU_TRY(validate_adjustment_parameters(session));
    if (adjustments || document_has_raster_masks(document)) {
      auto renderable = engine::check_render_prerequisites(document);
      if (!renderable.ok()) return fail(new_action_error("mask_renderer", renderable.error()));
    }
  }

  const std::optional<NativeBinding> binding =
      session.registry != nullptr ? session.registry->find_native_binding(step.action) : std::nullopt;
  if (!binding) return fail(new_action_error("native_missing", "Native action is not bound to a library"));
  const auto& stack = session.native_call_stack;
  // If plugin A queries B and B queries A, the stack holds A and B and the second call to A is
  // refused. A's instance is out of the cache at that point, so going on would create a second
  // one.
  if (std::find(stack.begin(), stack.end(), binding->plugin_id) != stack.end())
    return fail(new_action_error("native_reentrancy", "Plugin call forms a cycle or reenters the same instance"));
  // Held as a shared pointer for the rest of the step, so the plugin outlives the call into it.
  std::shared_ptr<NativePlugin> plugin = session.registry->find_loaded_plugin(binding->plugin_id);
  if (plugin == nullptr || session.native_host == nullptr) return fail(native_missing_error());

  // The handler should meet a document without a half-finished stroke. Under a read-only query the
  // contact is left running, since ending it would change the document.
  if (session.read_only_depth == 0) finish_active_contact_quietly(session);
  auto instance = take_instance(session, binding->plugin_id, *plugin);
  // A failed creation returns before the stack is pushed, so there is nothing to undo.
  if (!instance.ok()) return fail(std::move(instance).error());

  // What the schema accepted as an integer reaches the plugin as one.
  const json::Value arguments = with_schema_integers(plugins::action_input_schema(definition), step.args);
  session.native_call_stack.push_back(binding->plugin_id);
  // The result is kept, not returned early on failure: the pop and the return of the instance
  // below must happen in either case. A name left on the stack would make later calls to this
  // plugin look like cycles.
  auto result = session.native_host->invoke(**instance, binding->handler, session, *plugin, arguments,
                                            access != plugins::PixelAccess::none);
  session.native_call_stack.pop_back();
  // A newer instance stored meanwhile is displaced and destroyed.
  session.plugin_instances.insert_or_assign(binding->plugin_id, std::move(instance).value());
  return result;
}

}  // namespace tavelu::application
