/*
 * Draws the menu behind the selection options' "…" button and builds the arguments for its wand
 * commands. In magic wand mode two commands run at once with the current sampling; in every mode
 * the reshaping commands open a form instead. Without a current selection the items still show,
 * but disabled.
 */
#include "desktop/panels/tools/selection_actions_menu.h"

#include <imgui.h>

#include "application/workbench/sampling_state.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

json::Value wand_menu_arguments(const configuration::SelectionSampling& options,
                                std::optional<std::uint64_t> reference_layer) {
  json::Value args{{"tolerance", options.tolerance}};
  // The two keys exclude each other: tolerance 32 with reference layer 7 gives tolerance 32 and
  // sample_layer_id 7, and sample_merged is left out.
  if (reference_layer) {
    args["sample_layer_id"] = *reference_layer;
  } else {
    args["sample_merged"] = options.sample_merged;
  }
  return args;
}

void show_selection_actions_menu(App& app) {
  const application::PaintingSession& session = app.session();
  const bool has_selection = session.document.selection.current != nullptr;
  if (app.requests.toolbox_mode() == ToolboxMode::magic_wand) {
    static constexpr struct {
      const char* label;
      const char* action;
    } wand[] = {{tr_key("Grow Selection"), "selection.grow"}, {tr_key("Select Similar"), "selection.similar"}};
    for (const auto& entry : wand) {
      if (!ImGui::MenuItem(i18n::tr(entry.label), nullptr, false, has_selection)) continue;
      // The sampling is read when the item is chosen, so the command gets the options as they
      // stand then.
      run_desktop_action(app, entry.action,
                         wand_menu_arguments(application::current_selection_options(app.session()),
                                             application::painting_reference_layer_id(app.session())));
    }
    ImGui::Separator();
  }
  static constexpr struct {
    const char* label;
    const char* action;
  } reshape[] = {{tr_key("Expand Selection"), "selection.expand"},
                 {tr_key("Contract Selection"), "selection.contract"},
                 {tr_key("Feather Selection"), "selection.feather"},
                 {tr_key("Smooth Selection"), "selection.smooth"}};
  // These start with an empty object, since the form is where their values are entered.
  for (const auto& entry : reshape)
    if (ImGui::MenuItem(i18n::tr(entry.label), nullptr, false, has_selection))
      open_action_form(app, entry.action, json::Value::object());
}

}  // namespace tavelu::desktop
