/*
 * Runs one group action and brings the panel's remembered state into line with the result.
 * run_group_action completes the request with a revision and a name where they are missing, copies
 * what it needs later, executes the action and then branches on its name. It reaches the
 * inspector's drafts through the same widget ids the inspector builds, so those id strings have to
 * match on both sides. After a failure the drafts and the active group stay as they were.
 */
#include "desktop/panels/layers/group_operations.h"

#include <optional>
#include <string>

#include "application/session/executor.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/text_focus.h"

namespace tavelu::desktop {

namespace {

// A negative number, a fraction or a string counts as missing, as does any member of an `object`
// that is null.
std::optional<std::uint64_t> unsigned_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

bool has_member(const json::Value& object, std::string_view key) { return object.is_object() && object.contains(key); }

// A group made without a name gets one in the interface's language.
bool names_new_group(const Action& request) {
  return (request.action == "group.create" || request.action == "group.create_selected") &&
         request.args.is_object() && !request.args.contains("name");
}

// A new group's name field takes the keyboard.
void focus_group_name_field(App& app) { focus_layers_text_field(app, false); }

}  // namespace

bool run_group_action(App& app, Action request) {
  application::PaintingSession& session = app.session();
  if (!request.expected_revision) request.expected_revision = session.revision;
  if (names_new_group(request)) request.args["name"] = new_group_name(session.document);
  const json::Value& args = request.args;
  const auto parent_id = unsigned_member(args, "parent_id");
  const auto group_id = unsigned_member(args, "group_id");
  const bool has_name = has_member(args, "name");
  const bool has_look = has_member(args, "opacity") || has_member(args, "compositing");
  const std::uint64_t revision_before = session.revision;
  const std::uint64_t generation_before = session.document.compositing.generation;
  // Copied because `request` is moved into execute_action; `args` refers into it and must not be
  // read after that call.
  const std::string action = request.action;

  auto answer = application::execute_action(session, std::move(request), true);
  if (!answer.ok()) {
    app.status_text = action_error_text(answer.error());
    return false;
  }
  const std::uint64_t identity = session.document.identity;
  if (action == "group.set" && group_id) {
    const ImGuiID draft_id = document_widget_id("group-opacity", identity, *group_id);
    if (has_look) {
      ui::forget_widget_state(draft_id);
    } else if (auto* draft = ui::find_widget_state<GroupOpacityDraft>(draft_id);
               draft != nullptr && draft->revision == revision_before && draft->generation == generation_before) {
      // The draft was fresh until this very action, a rename for example, moved the document on.
      // With revision 12 before and 13 after, the draft goes from 12 to 13 and the edit can
      // continue; a draft that was already stale stays so.
      draft->revision = session.revision;
      draft->generation = session.document.compositing.generation;
    }
  } else if (action == "group.move" && parent_id && *parent_id != 0) {
    LayersPanelActiveItem item = read_layers_panel_item(identity);
    // Written back only when the parent was in fact collapsed.
    if (item.collapsed_groups.erase(*parent_id) > 0) write_layers_panel_item(identity, item);
  } else if (action == "group.create" || action == "group.create_selected" || action == "group.duplicate") {
    // An answer without a `result` gives a null value, from which unsigned_member reads nothing,
    // and the active group stays as it is.
    const json::Value result = answer->is_object() && answer->contains("result") ? (*answer)["result"] : json::Value();
    if (const auto created = unsigned_member(result, "group_id")) {
      remember_active_group_in_layers_panel(identity, true, *created);
      if (action != "group.duplicate") focus_group_name_field(app);
    }
  } else if (action == "group.merge" || action == "group.delete" || action == "group.ungroup" ||
             action == "group.ungroup_parent" || action == "group.select_layers") {
    remember_active_group_in_layers_panel(identity, false, 0);
  }
  if (has_name && group_id) ui::forget_widget_state(document_widget_id("group-name", identity, *group_id));
  refresh_ui_after_action(app);
  return true;
}

}  // namespace tavelu::desktop
