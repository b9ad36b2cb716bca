/*
 * Gathers the facts that the predicate in the header weighs: open dialogs, a pending brush re-sync
 * and the commands still waiting in the queue. Each desktop command in the queue is put to
 * command_holds_canvas, which passes some codes on to movement_holds_canvas and plugin commands to
 * registered_action_access. Nothing here changes the App. Where an access or a movement target
 * cannot be found out, the answer is that the canvas is held.
 */
#include "desktop/actions/canvas_hold.h"

#include <variant>

#include "application/movement/movement_arguments.h"
#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/frame/modal_states.h"
#include "desktop/requests/desktop_command_value.h"
#include "engine/edits/layer_selection.h"
#include "plugins/registry/action_definition.h"
#include "plugins/registry/lookups.h"

namespace tavelu::desktop {

namespace {

// Command ids of the table whose wait always holds the canvas.
constexpr std::uint32_t always_holding[] = {10140, 10144, 10145, 10166, 10167, 10168, 10169,
                                            10170, 10171, 10172, 10173, 10174, 10200};

}  // namespace

std::uint8_t registered_action_access(const App& app, std::string_view action) {
  const application::SessionRegistry* registry = app.session().registry;
  if (registry == nullptr) return 3;
  const plugins::ActionDefinition* definition = registry->find_action(action);
  if (definition == nullptr) return 3;
  // The access the executor and app.describe give it, not only what it declares.
  return static_cast<std::uint8_t>(plugins::effective_pixel_access(*definition));
}

CanvasHoldFacts canvas_hold_facts(const App& app) {
  const OpenDialogs& dialogs = app.actions.dialogs;
  CanvasHoldFacts facts;
  facts.liquify_open = dialogs.liquify.has_value();
  facts.brush_resync_pending = app.actions.brush_resync_pending;
  facts.palette_open = dialogs.palette.has_value();
  facts.palette_listing = dialogs.palette && dialogs.palette->listing_mode;
  // The action window slot, however it was opened: a request's draft, a
  // launch's colour draft or its Run Command form.
  facts.draft_open = dialogs.draft.has_value() || dialogs.color_draft.has_value() || dialogs.run_command.has_value();
  // With no window open the 3 has no effect, since the predicate tests draft_open before it looks
  // at the access.
  facts.draft_access = facts.draft_open ? action_window_mode(app) : 3;
  facts.free_transform_open = dialogs.free_transform.has_value();
  facts.free_transform_owner_mode = dialogs.free_transform && dialogs.free_transform->owner_mode;
  // One holding command settles the matter, so the scan stops there; queue entries that are not
  // desktop commands are passed over.
  for (const QueuedCommand& queued : app.commands.queued) {
    const auto* command = std::get_if<configuration::DesktopCommand>(&queued);
    if (command != nullptr && command_holds_canvas(app, *command)) {
      facts.queued_command_holds = true;
      break;
    }
  }
  return facts;
}

bool canvas_held(const App& app) { return canvas_held(canvas_hold_facts(app)); }

bool movement_holds_canvas(const App& app) {
  const application::PaintingSession& session = app.session();
  // Raster masks hold the canvas whatever the paint target is, so they are checked before the
  // target is resolved.
  if (application::document_has_raster_masks(session.document)) return true;
  auto target = application::resolve_movement_paint_target(session, json::Value::object());
  if (!target.ok()) return true;
  if (target->kind != engine::ResolvedPaintTarget::Kind::layer_pixels) return false;
  auto linked = engine::linked_layer_ids(session.document.layers.records, target->layer_id);
  // A list with one id leaves the canvas free and a list with two holds it; a failed lookup holds
  // it as well.
  return !linked.ok() || linked->size() >= 2;
}

bool command_holds_canvas(const App& app, configuration::DesktopCommand command) {
  if (variant_of(command) != CommandVariant::ui_command) return variant_of(command) == CommandVariant::open_palette;
  const std::uint32_t id = command.code;
  for (std::uint32_t holding : always_holding)
    if (id == holding) return true;
  const application::PaintingSession& session = app.session();
  if (id == 10184) return movement_holds_canvas(app);
  // Without a stored transform that has owners, these two codes are not settled here and go on to
  // the plugin commands below.
  if (id == 10185 || id == 10186) {
    const auto& stored = session.document.last_transform;
    if (stored && stored->owners) return true;
  }
  if (id >= 10176 && id <= 10183) return movement_holds_canvas(app);
  // The first plugin command with this code decides. Access 2 leaves the canvas free; 0, 1 and the
  // 3 of an unlisted action hold it.
  for (const configuration::PluginCommand& plugin : app.settings.keybindings.plugin_commands)
    if (plugin.command_code == id) return registered_action_access(app, plugin.action) != 2;
  return false;
}

}  // namespace tavelu::desktop
