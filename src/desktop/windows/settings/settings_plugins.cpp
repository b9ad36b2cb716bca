/*
 * Lists the plugin packages of the session registry's report and lets the user switch them on or
 * off. The report is fetched once into the settings window's state and reused on later frames,
 * while the boxes edit the live disabled list in app.settings. The report's own "disabled" list
 * serves as the state at start, and the difference between the two lists marks a row as needing a
 * restart. show_plugin_rows filters the packages before it draws any, because the note above the
 * rows depends on whether one is listed.
 */
#include "desktop/windows/settings/settings_plugins.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/windows/settings/settings_search.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// A missing member and one that is not a string both read as empty, which the rows mostly take as
// nothing to draw.
std::string text_member(const json::Value& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Anything but an unsigned integer counts as 0.
std::uint64_t count_member(const json::Value& counts, const char* kind) {
  const auto found = counts.is_object() ? counts.find(kind) : counts.end();
  return found != counts.end() && found->is_number_unsigned() ? found->get<std::uint64_t>() : 0;
}

// Items that are not strings are skipped; a value that is not an array gives an empty list.
std::vector<std::string> strings_of(const json::Value& list) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const json::Value& item : list)
      if (item.is_string()) out.push_back(item.get<std::string>());
  return out;
}

bool contains(std::span<const std::string> list, std::string_view id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

void monospace(const std::string& text) {
  if (ImFont* mono = ui::widget_style().monospace) ImGui::PushFont(mono);
  ImGui::TextDisabled("%s", text.c_str());
  if (ui::widget_style().monospace) ImGui::PopFont();
}

void show_package(App& app, const json::Value& package, std::span<const std::string> at_start) {
  const std::string id = text_member(package, "id");
  const std::string status = text_member(package, "status");
  const bool manifest_enabled = package.value("manifest_enabled", true);
  // A reference to the live list: a click on the box below changes it at once, so the restart mark
  // further down is already right in the same frame.
  std::vector<std::string>& disabled = app.settings.plugins.disabled;
  ImGui::TextUnformatted(i18n::translate_plugin_label(id, text_member(package, "name")).text.c_str());
  if (const std::string version = text_member(package, "version"); !version.empty()) {
    ImGui::SameLine();
    ImGui::TextDisabled("%s", version.c_str());
  }
  ImGui::SameLine();
  ImGui::TextUnformatted(tr(plugin_state_word(status)));
  if (const std::string author = text_member(package, "author"); !author.empty()) ImGui::TextDisabled("%s", author.c_str());
  if (const std::string description = text_member(package, "description"); !description.empty())
    ImGui::TextWrapped("%s", i18n::translate_plugin_label(id, description).text.c_str());
  if (!id.empty()) {
    monospace(id);
    // Worked out afresh on each draw, so after a refused change the box falls back to what the
    // list says. A package switched off by its manifest shows unticked even when it is not in the
    // list.
    bool enabled = !contains(disabled, id) && manifest_enabled;
    // The box is greyed for core plugins, for ids outside the accepted form and for packages their
    // manifest turns off.
    const bool switchable = !is_core_plugin(id) && plugin_id_switchable(id) && manifest_enabled;
    ImGui::BeginDisabled(!switchable);
    // Testing switchable again keeps the list untouched even if the box were to report a click
    // while disabled.
    if (ui::check_box(tr("Enable Plugin"), &enabled) && switchable) {
      const application::SessionRegistry* registry = app.session().registry;
      if (registry != nullptr) {
        // The plan takes and returns the whole disabled list, since one switch can carry
        // dependencies or dependent plugins with it. A refused plan leaves the list alone and puts
        // its message in the status text.
        auto plan = registry->plan_plugin_state(disabled, id, enabled);
        if (plan.ok())
          disabled = plan->disabled;
        else
          app.status_text = plan.error().message;
      }
    }
    // Ends before the marks that follow, so they are not dimmed along with the box.
    ImGui::EndDisabled();
    if (is_core_plugin(id)) {
      ImGui::SameLine();
      ImGui::TextDisabled("%s", tr("Built-in Core Plugin").c_str());
    }
    // Switching a plugin off and on again clears the mark, because the lists then agree on its id
    // once more.
    if (plugin_restart_required(id, disabled, at_start)) {
      ImGui::SameLine();
      ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
      ImGui::TextUnformatted(tr("Restart Required"));
      ImGui::PopStyleColor();
    }
  }
  if (const std::string minimum = text_member(package, "min_host_version"); !minimum.empty())
    ImGui::TextDisabled("%s", i18n::tr_format("Requires TaVeLu {}", {minimum}).c_str());
  if (const std::vector<std::string> requires_ids = strings_of(package.value("requires", json::Value())); !requires_ids.empty()) {
    std::string joined;
    // The separator goes before each id but the first, giving "core, painting" for those two.
    for (const std::string& required : requires_ids) joined += (joined.empty() ? "" : ", ") + required;
    ImGui::TextDisabled("%s %s", tr("Dependencies").c_str(), joined.c_str());
  }
  const json::Value counts = package.value("contributions", json::Value::object());
  ImGui::TextDisabled("%s", i18n::tr_format("{} tools · {} actions · {} panels · {}",
                                            {count_member(counts, "tools"), count_member(counts, "actions"),
                                             count_member(counts, "panels"), std::string(tr(plugin_state_word(status)))})
                                .c_str());
  // Explains the greyed box; a package without an id has no box, so it gets no such line.
  if (!manifest_enabled && !id.empty())
    ImGui::TextDisabled("%s", tr("Manifest Has enabled=false; Edit It and Restart.").c_str());
  if (const std::string error = text_member(package, "error"); !error.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    ImGui::TextWrapped("%s", i18n::translate_string(error).c_str());
    ImGui::PopStyleColor();
  }
  monospace(text_member(package, "manifest"));
}

}  // namespace

bool is_core_plugin(std::string_view id) { return id == "core" || id == "painting" || id == "workbench"; }

bool plugin_id_switchable(std::string_view id) {
  if (id.empty() || id.size() > 96) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
  });
}

// Any other status, an empty one included, reads as "Loaded". The result is the English key:
// callers translate it for display, while the search text uses it as it is.
const char* plugin_state_word(std::string_view status) {
  if (status == "disabled") return tr_key("Disabled");
  if (status == "blocked") return tr_key("Blocked");
  if (status == "failed") return tr_key("Failed");
  return tr_key("Loaded");
}

// The state word stays in English, so "failed" finds failed packages in any interface language.
std::string plugin_row_search_text(const json::Value& package) {
  std::string text = "plugins ";
  text += text_member(package, "id");
  text += ' ';
  text += text_member(package, "name");
  text += ' ';
  text += plugin_state_word(text_member(package, "status"));
  text += ' ';
  text += text_member(package, "error");
  return text;
}

bool plugin_restart_required(std::string_view id, std::span<const std::string> disabled_now,
                             std::span<const std::string> disabled_at_start) {
  return contains(disabled_now, id) != contains(disabled_at_start, id);
}

std::uint64_t show_plugin_rows(App& app, std::string_view query, std::uint64_t shown_before) {
  SettingsWindowState& state = app.settings_window;
  // A failed report, or having no registry, is stored as an empty object, so it is not asked for
  // again on each frame while that stays in place.
  if (!state.plugin_report) {
    const application::SessionRegistry* registry = app.session().registry;
    auto report = registry != nullptr ? registry->plugins_report() : Result<json::Value>(json::Value::object());
    state.plugin_report = report.ok() ? std::move(report).value() : json::Value::object();
  }
  const json::Value& report = *state.plugin_report;
  const std::vector<std::string> at_start = strings_of(report.value("disabled", json::Value()));
  // The pointers in `listed` lead into this copy, so it must stay unchanged until the rows are
  // drawn.
  const json::Value packages = report.value("packages", json::Value::array());
  std::vector<const json::Value*> listed;
  for (const json::Value& package : packages) {
    const std::string id = text_member(package, "id");
    // Being disabled counts as modified here, so the modified-only search keeps just the disabled
    // packages.
    const bool disabled = !id.empty() && contains(app.settings.plugins.disabled, id);
    if (settings_query_matches(query, plugin_row_search_text(package), disabled)) listed.push_back(&package);
  }
  // Passing false means the directory never counts as modified and drops out of that search.
  const bool directory_listed = settings_query_matches(query, "plugins directory 插件 目录", false);
  std::uint64_t shown = 0;
  if (directory_listed) {
    ImGui::TextUnformatted(tr("Plugin Directory"));
    const std::string directory = text_member(report, "directory");
    ImGui::TextDisabled("%s", directory.c_str());
    ImGui::SameLine();
    if (ImGui::SmallButton(tr("Copy Plugin Directory"))) ImGui::SetClipboardText(directory.c_str());
    ++shown;
  }
  // The note stays on the page whatever the search lists, but a body that
  // lists nothing at all keeps only its no-match line.
  if (shown_before > 0 || directory_listed || !listed.empty()) {
    ImGui::TextDisabled("%s", tr("Enabling includes dependencies; disabling includes dependent plugins.").c_str());
    ImGui::Separator();
  }
  int index = 0;
  for (const json::Value* package : listed) {
    // Rows share the label "Enable Plugin", so each needs an id scope of its own. The index counts
    // listed rows and shifts when the search changes.
    ImGui::PushID(index++);
    show_package(app, *package, at_start);
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::PopID();
    ++shown;
  }
  return shown;
}

}  // namespace tavelu::desktop
