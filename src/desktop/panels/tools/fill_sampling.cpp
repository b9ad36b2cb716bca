/*
 * Draws the flood fill options and sends changes as desktop actions. Each call reads the session's
 * options into a snapshot, lets the controls edit a copy, and sends the whole set in one action if
 * the two differ at the end. Fill Behind and Follow Line Ends are not part of that set: fill_flag
 * reads them from state entries, and each toggle runs an action of its own. The input schema of
 * "layer.fill" decides which of the optional controls appear.
 */
#include "desktop/panels/tools/fill_sampling.h"

#include <imgui.h>

#include <algorithm>

#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/tools/line_art_reference.h"
#include "desktop/panels/tools/option_row.h"
#include "engine/document/document.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

// A label, then an integer drag value clamped to its range; a fixed width
// in a flowing row, the rest of the line when stacked.
bool drag_row(OptionRow& row, const char* label, int& value, int low, int high, const char* suffix) {
  const float drag = 5 * ImGui::GetFontSize();
  row.next(labelled_width(i18n::tr(label), drag));
  ImGui::PushID(label);
  // The group makes label and field a single item, so a caller's hover test right after this
  // function covers both.
  ImGui::BeginGroup();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(i18n::tr(label));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(row.flowing() ? drag : std::max(ImGui::GetContentRegionAvail().x, 1.0f));
  // Clamped before the widget as well, so a stored value outside the range is corrected without a
  // drag. A gap of 12 becomes 8 here, which the caller then finds different from its snapshot and
  // sends, although this function returns false.
  value = std::clamp(value, low, high);
  const std::string format = std::string("%d") + suffix;
  const bool changed = ImGui::DragInt("##value", &value, 0.25f, low, high, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
  value = std::clamp(value, low, high);
  ImGui::EndGroup();
  ImGui::PopID();
  return changed;
}

bool checkbox(OptionRow& row, const char* label, bool& value) {
  row.next(labelled_width(i18n::tr(label), ImGui::GetFrameHeight()));
  return ui::check_box(i18n::tr(label), &value);
}

void warning(OptionRow& row, const char* text) {
  row.next(ImGui::CalcTextSize(i18n::tr(text)).x);
  ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
  ImGui::TextUnformatted(i18n::tr(text));
  ImGui::PopStyleColor();
}

// An active index past the last record counts as not locked.
bool alpha_locked_active(const engine::Document& document) {
  const auto& records = document.layers.records;
  return document.layers.active < records.size() && records[document.layers.active].alpha_locked;
}

}  // namespace

// All capabilities stay false unless the action, its schema and the schema's "properties" object
// are found. After that the mere presence of a property name decides; its type is not looked at.
FillCapabilities fill_capabilities(const plugins::PluginRegistry& registry) {
  FillCapabilities caps;
  const auto found = registry.actions.find("layer.fill");
  if (found == registry.actions.end() || !found->second.input_schema || !found->second.input_schema->is_object())
    return caps;
  const auto properties = found->second.input_schema->find("properties");
  if (properties == found->second.input_schema->end() || !properties->is_object()) return caps;
  caps.sample_layer_id = properties->contains("sample_layer_id");
  caps.sample_merged = properties->contains("sample_merged");
  caps.close_gap = properties->contains("close_gap");
  caps.follow_ends = properties->contains("follow_ends");
  caps.behind = properties->contains("behind");
  return caps;
}

bool fill_flag(const App& app, std::string_view entry) {
  const auto& entries = app.session().state_entries;
  const auto found = entries.find(entry);
  return found != entries.end() && found->second.is_boolean() && found->second.get<bool>();
}

void show_fill_sampling_options(App& app, bool compact, OptionRow& row) {
  // The snapshot stays untouched for the comparison at the end; controls write only to options.
  const application::FillOptions snapshot = application::read_fill_options_from_value(app.session());
  application::FillOptions options = snapshot;
  const FillCapabilities caps = fill_capabilities(app.runtime->registry);
  ImGui::PushID(compact ? "fill-options-compact" : "fill-options");
  if (!compact) {
    row.next(0);
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(options.contiguous ? i18n::tr("Click the canvas to fill a connected area.")
                                              : i18n::tr("Click the canvas to fill matching colors across this layer."));
    ImGui::PopTextWrapPos();
  }
  const float selector = compact ? 12 * app.settings.ui.font_size : 0;
  // A reference that is already stored gets the combo box even when the action does not declare
  // "sample_layer_id", so the user can still see and change it. The plain checkbox is left for the
  // case without a stored reference. Both may change options.sample_merged, which is sent with the
  // other options at the end.
  if (caps.sample_layer_id) {
    row.next(selector);
    show_line_art_reference(app, options.sample_merged, compact, true);
    if (!compact) show_new_flats_layer_button(app, false);
  } else if (application::painting_reference_layer_id(app.session())) {
    row.next(selector);
    show_line_art_reference(app, options.sample_merged, compact, true);
  } else if (caps.sample_merged) {
    checkbox(row, tr_key("Sample Merged"), options.sample_merged);
  }

  // The drag field edits an int, so narrower options pass through a local; the range given to
  // drag_row keeps the cast back from wrapping.
  int tolerance = options.tolerance;
  drag_row(row, compact ? tr_key("Tolerance") : tr_key("Fill Tolerance"), tolerance, 0, 255, "");
  options.tolerance = static_cast<std::uint8_t>(tolerance);
  checkbox(row, compact ? tr_key("Contiguous") : tr_key("Contiguous Fill"), options.contiguous);

  if (caps.behind) {
    // The flag is read from the state entry on each call, so a toggle lives on only if the entry
    // changes.
    bool behind = fill_flag(app, "fill.behind");
    if (checkbox(row, tr_key("Fill Behind"), behind))
      run_desktop_action(app, behind ? "painting.fill.behind" : "painting.fill.over", json::Value::object());
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("%s", i18n::tr("Place color underneath existing paint, including soft edges.").c_str());
    // Tests the local value, so the warning appears in the same frame as the click.
    if (behind && alpha_locked_active(app.session().document))
      warning(row, tr_key("Unlock layer transparency before filling behind existing paint."));
  }
  if (caps.close_gap) {
    // Closing gaps applies to contiguous fills only; the value is kept while the control is
    // disabled.
    ImGui::BeginDisabled(!options.contiguous);
    int gap = options.close_gap;
    drag_row(row, tr_key("Close Gaps"), gap, 0, 8, " px");
    options.close_gap = static_cast<std::uint8_t>(gap);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", i18n::tr("Stop fill at short breaks. Set to 0 to turn off.").c_str());
    if (caps.follow_ends) {
      // Uses the gap just edited above, so dragging it from 0 to 1 enables the checkbox in the
      // same frame.
      const bool enabled = options.close_gap > 0 && options.contiguous;
      bool follow = fill_flag(app, "fill.follow_ends");
      ImGui::BeginDisabled(!enabled);
      const bool changed = checkbox(row, tr_key("Follow Line Ends"), follow);
      ImGui::EndDisabled();
      if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", enabled ? i18n::tr("Connect facing tips across offset lines and corners. Turn off to "
                                                   "bridge straight breaks only.")
                                              .c_str()
                                        : i18n::tr("Enable Contiguous Fill and set Close Gaps above zero.").c_str());
      // Run after the tooltip code, which needs the checkbox to be the last item drawn.
      if (changed)
        run_desktop_action(app, follow ? "painting.gaps.follow" : "painting.gaps.straight", json::Value::object());
    }
  }
  int expand = options.expand;
  drag_row(row, tr_key("Fill Expansion"), expand, -32, 32, " px");
  // drag_row already limits the value to -32..32; this clamp ties the cast to the range of int8_t
  // itself, should the drag range be widened.
  options.expand = static_cast<std::int8_t>(std::clamp(expand, -128, 127));
  int feather = options.feather;
  drag_row(row, tr_key("Fill Feather"), feather, 0, 32, " px");
  options.feather = static_cast<std::uint8_t>(feather);
  if (!compact) {
    row.next(0);
    ImGui::PushTextWrapPos(0);
    ImGui::TextDisabled("%s", i18n::tr("Positive expands; negative contracts. Feather softens both sides.").c_str());
    ImGui::PopTextWrapPos();
  }
  ImGui::PopID();
  // Several edits in one frame go out as one action, and a frame without edits sends nothing.
  if (!(options == snapshot))
    run_desktop_action(app, "painting.fill.options", application::fill_options_to_value(options));
}

}  // namespace tavelu::desktop
