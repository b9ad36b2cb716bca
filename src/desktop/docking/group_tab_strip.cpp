#include "desktop/docking/group_tab_strip.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <span>

#include <imgui_internal.h>

#include "common/utf8.h"
#include "desktop/docking/docking_menus.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "plugins/registry/lookups.h"
#include "ui/frame_clock.h"
#include "ui/dock/button_clicks.h"
#include "ui/widgets/label_painters.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// By kind number; the canvas and plugin tabs have titles of their own.
constexpr const char* fallback_titles[panel_kind_count] = {
    nullptr,
    tr_key("Tools"),
    tr_key("Tool Options"),
    tr_key("Color"),
    tr_key("Brush"),
    tr_key("Navigator"),
    tr_key("Layers"),
    tr_key("Node Editor"),
    tr_key("Plugin Workflow"),
    nullptr,
};

// Memory every strip of this window shares (the window's root: the dock
// area's host).
ImGuiStorage& shared_memory() { return ImGui::GetCurrentWindow()->RootWindow->StateStorage; }

int stored_bits(std::uint32_t value) { return std::bit_cast<int>(value); }
std::uint32_t stored_value(int bits) { return std::bit_cast<std::uint32_t>(bits); }

std::string plugin_scoped_title(const plugins::PluginRegistry& registry, const plugins::PanelDefinition& definition) {
  const std::optional<std::string> owner = plugins::find_contribution_owner(registry, "panels", definition.id);
  return i18n::translate_plugin_text(owner.value_or(std::string()), i18n::current_language(), definition.title).str();
}

ImGuiID active_tab_memory(PanelTab group_key) { return tab_text_id("group-active-tab", group_key); }

// Whether the active tab, or its title, changed since the strip last
// looked; remembers it.
bool active_tab_changed(PanelTab group_key, PanelTab tab, const std::string& title) {
  ImGuiStorage& memory = shared_memory();
  const ImGuiID base = active_tab_memory(group_key);
  const ImGuiID present = ImHashStr("present", 0, base);
  const ImGuiID kind = ImHashStr("kind", 0, base);
  const ImGuiID key = ImHashStr("key", 0, base);
  const ImGuiID named = ImHashStr("title", 0, base);
  const int title_hash = stored_bits(ImHashStr(title.c_str(), title.size()));
  const bool same = memory.GetBool(present, false) &&
                    PanelTab{static_cast<PanelKind>(memory.GetInt(kind)), stored_value(memory.GetInt(key))} == tab &&
                    memory.GetInt(named) == title_hash;
  if (same) return false;
  memory.SetBool(present, true);
  memory.SetInt(kind, static_cast<int>(tab.kind));
  memory.SetInt(key, stored_bits(tab.key));
  memory.SetInt(named, title_hash);
  return true;
}

// A scroll to the active tab asked for while the strip did not yet know
// how wide its contents are (its first frame) would stop at the start: it
// is asked for in this many frames in a row.
constexpr int scroll_to_active_frames = 2;
int& scroll_to_active_pending(PanelTab group_key) {
  return *shared_memory().GetIntRef(ImHashStr("scroll-pending", 0, active_tab_memory(group_key)), 0);
}

// Keeps a title clear of the strip's visible edge by this much.
constexpr float edge_margin = 1.0f;

}  // namespace

ImGuiID group_tab_drag_slot() { return ImHashStr("group-tab-drag-slot"); }

void end_group_tab_drag(ImGuiID slot) {
  if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
    set_dragged_group_tab(slot, std::nullopt);
}

std::optional<PanelTab> dragged_group_tab(ImGuiID slot) {
  ImGuiStorage& memory = shared_memory();
  if (!memory.GetBool(ImHashStr("present", 0, slot), false)) return std::nullopt;
  return PanelTab{static_cast<PanelKind>(memory.GetInt(ImHashStr("kind", 0, slot))),
                  stored_value(memory.GetInt(ImHashStr("key", 0, slot)))};
}

void set_dragged_group_tab(ImGuiID slot, std::optional<PanelTab> tab) {
  ImGuiStorage& memory = shared_memory();
  memory.SetBool(ImHashStr("present", 0, slot), tab.has_value());
  if (!tab) return;
  memory.SetInt(ImHashStr("kind", 0, slot), static_cast<int>(tab->kind));
  memory.SetInt(ImHashStr("key", 0, slot), stored_bits(tab->key));
}

std::string group_tab_title(PanelTab tab, const plugins::PluginRegistry& registry, const DocumentTitleFacts& document) {
  if (tab.kind == PanelKind::canvas) {
    std::string name;
    if (document.path && document.path->has_filename())
      name = lossy_utf8(document.path->filename().string());
    else
      name = tr("Untitled").str();
    return document.unsaved ? "\u25CF  " + name : name;
  }
  if (tab.kind == PanelKind::plugin) {
    for (const auto& [id, definition] : registry.panels)
      if (fnv1a_32(id) == tab.key) return plugin_scoped_title(registry, definition);
    return tr("Plugin Not Loaded").str();
  }
  const std::string_view builtin = builtin_panel_names[static_cast<std::size_t>(tab.kind)];
  for (const auto& [id, definition] : registry.panels)
    if (definition.builtin && *definition.builtin == builtin) return plugin_scoped_title(registry, definition);
  return tr(fallback_titles[static_cast<std::size_t>(tab.kind)]).str();
}

WindowCommand drag_out_command(const std::string& panel, ImVec2 pointer, std::optional<DockPoint> origin,
                               const configuration::Appearance& appearance) {
  const DockPoint o = origin.value_or(DockPoint{});
  WindowCommand command = window_command(panel, "float");
  command.drag = true;
  command.x = pointer.x + o.x - (appearance.control_height * 0.5f + appearance.outer_padding);
  command.y = pointer.y + o.y - (appearance.outer_padding + appearance.tab_height * 0.5f);
  return command;
}

bool outside_drag_bounds(const DockRect& bar, ImVec2 pointer) {
  const bool inside_x = pointer.x >= bar.min.x - 8.0f && pointer.x <= bar.max.x + 8.0f;
  const bool inside_y = pointer.y >= bar.min.y - 8.0f && pointer.y <= bar.max.y + 8.0f;
  return !(inside_x && inside_y);
}

float fitted_tab_padding(std::span<const float> text_widths, float available, float padding, float spacing) {
  if (text_widths.empty()) return padding;
  const auto count = static_cast<float>(text_widths.size());
  float texts = 0;
  for (const float width : text_widths) texts += width;
  const float room = available - texts - spacing * (count - 1.0f);
  if (!(room < 2.0f * padding * count)) return padding;
  return std::clamp(room / (2.0f * count), std::min(minimum_tab_padding, padding), padding);
}

float strip_scroll_showing(std::span<const float> lefts, std::span<const float> rights, std::size_t active,
                           float scroll, float width) {
  if (active >= lefts.size() || active >= rights.size() || !(width > 0)) return scroll;
  const float left = lefts[active];
  const float right = rights[active];
  if (left >= scroll && right <= scroll + width) return scroll;
  float target = left;
  if (left >= scroll && right - left < width) {
    // Cut at the right: the first tab start that leaves it whole.
    for (std::size_t i = 0; i <= active; ++i)
      if (lefts[i] >= right - width) {
        target = lefts[i];
        break;
      }
  }
  const float end = rights.empty() ? 0.0f : rights.back();
  return std::clamp(target, 0.0f, std::max(end - width, 0.0f));
}

void show_group_tab_strip(const GroupTabStripInputs& in) {
  if (in.tabs.empty()) return;
  DockServices& services = in.services;
  const ImGuiIO& io = ImGui::GetIO();
  const ImGuiStyle& style = ImGui::GetStyle();
  const float height = in.row.max.y - in.row.min.y;
  struct Shown {
    std::string title;
    ImFont* font;
    ImVec2 text;
  };
  std::vector<Shown> shown;
  std::vector<float> widths;
  for (const PanelTab tab : in.tabs) {
    const bool active = tab == in.active;
    ImFont* font = active && services.fonts.strong != nullptr ? services.fonts.strong : services.fonts.regular;
    if (font != nullptr) ImGui::PushFont(font);
    std::string title = group_tab_title(tab, services.registry, services.document);
    const ImVec2 text = ImGui::CalcTextSize(title.c_str());
    if (font != nullptr) ImGui::PopFont();
    shown.push_back(Shown{std::move(title), font, text});
    widths.push_back(text.x);
  }
  // A crowded strip first gives up padding; what still does not fit
  // scrolls, and a tab an edge of the strip cuts shows its title elided in
  // the part that shows.
  const float padding = fitted_tab_padding(widths, in.row.max.x - in.row.min.x, style.FramePadding.x, 1.0f);
  ImGuiWindow* strip = ImGui::GetCurrentWindow();
  const ImRect visible = strip->ClipRect;
  // Where each tab lies along the strip's contents.
  std::vector<float> lefts;
  std::vector<float> rights;
  {
    float x = 0;
    for (const Shown& each : shown) {
      lefts.push_back(x);
      x += each.text.x + 2.0f * padding;
      rights.push_back(x);
      x += 1.0f;
    }
  }
  // The ordinary wheel turns a strip that does not fit sideways, so that
  // every tab can be reached from it.
  if (ImGui::IsWindowHovered() && io.MouseWheel != 0 && io.MouseWheelH == 0 && !io.KeyCtrl && !io.KeyShift &&
      strip->ScrollMax.x > 0) {
    const float step = std::floor(std::min(2 * ImGui::GetFontSize(), strip->InnerRect.GetWidth() * 0.67f));
    ImGui::SetScrollX(std::clamp(strip->Scroll.x - io.MouseWheel * step, 0.0f, strip->ScrollMax.x));
  }
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(1.0f, style.ItemSpacing.y));
  // An active tab an edge of the strip would cut (the wheel turned it
  // away) is held whole against that edge, so its title stays readable;
  // the other tabs show and answer in the rest of the strip.
  const float origin = ImGui::GetCursorScreenPos().x;
  std::optional<float> pinned_left;
  float open_min = visible.Min.x;
  float open_max = visible.Max.x;
  for (std::size_t i = 0; i < in.tabs.size(); ++i) {
    if (!(in.tabs[i] == in.active)) continue;
    const float left = origin + lefts[i];
    const float right = origin + rights[i];
    if (right - left <= visible.GetWidth() && (left < visible.Min.x || right > visible.Max.x)) {
      if (left < visible.Min.x) {
        pinned_left = visible.Min.x;
        open_min = visible.Min.x + (right - left) + 1.0f;
      } else {
        pinned_left = visible.Max.x - (right - left);
        open_max = *pinned_left - 1.0f;
      }
    }
    break;
  }
  for (std::size_t i = 0; i < in.tabs.size(); ++i) {
    const PanelTab tab = in.tabs[i];
    const bool active = tab == in.active;
    const std::string& title = shown[i].title;
    ImFont* font = shown[i].font;
    if (font != nullptr) ImGui::PushFont(font);
    if (i > 0) ImGui::SameLine(0.0f, 1.0f);
    const ImVec2 text = shown[i].text;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(text.x + 2.0f * padding, height);
    ImGui::ItemSize(size);
    const bool in_view = at.x >= visible.Min.x && at.x + size.x <= visible.Max.x;
    DockRect rect{DockPoint{at.x, at.y}, DockPoint{at.x + size.x, at.y + size.y}};
    if (active && pinned_left) {
      rect.min.x = *pinned_left;
      rect.max.x = *pinned_left + size.x;
    } else if (pinned_left) {
      // Only the part beside the held tab shows and answers.
      rect.min.x = std::clamp(rect.min.x, open_min, std::max(open_min, open_max));
      rect.max.x = std::clamp(rect.max.x, rect.min.x, std::max(rect.min.x, open_max));
    }
    const ImGuiID id = tab_text_id("group-tab", tab);
    const ui::dock::ButtonClicks clicks =
        ui::dock::button_clicks(id, ui::dock::Rect{ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y)});
    const bool whole = (active && pinned_left) || (at.x >= open_min && at.x + size.x <= open_max);
    ImGui::PushStyleColor(ImGuiCol_Text, active ? in.active_text : in.inactive_text);
    if (whole) {
      ImGui::RenderTextClipped(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), title.c_str(), nullptr,
                               &text, ImVec2(0.5f, 0.5f));
    } else {
      // Cut by an edge: as much of the title as the visible part holds.
      const float text_left = std::max(at.x + padding, open_min + edge_margin);
      const float text_right = std::min(at.x + size.x - padding, open_max - edge_margin);
      if (text_right > text_left) {
        ImFont* used = ImGui::GetFont();
        const std::string part = ui::elided_label(title, used, ImGui::GetFontSize(), text_right - text_left);
        const float top = std::round((rect.min.y + rect.max.y - text.y) * 0.5f);
        if (!part.empty())
          ImGui::GetWindowDrawList()->AddText(used, ImGui::GetFontSize(), ImVec2(text_left, top),
                                              ImGui::GetColorU32(ImGuiCol_Text), part.c_str());
      }
    }
    ImGui::PopStyleColor();
    if (font != nullptr) ImGui::PopFont();
    in.rects.push_back(GroupTabRect{rect, active, clicks.hovered});
    // Brought into view once whenever the active tab, or its title, changes.
    if (active) {
      // Asked before the reference is taken: recording the tab may grow the
      // storage the reference points into.
      const bool changed = active_tab_changed(in.group_key, tab, title);
      int& pending = scroll_to_active_pending(in.group_key);
      if (changed) pending = in_view ? 0 : scroll_to_active_frames;
      if (pending > 0) {
        ImGui::SetScrollX(strip_scroll_showing(lefts, rights, i, strip->Scroll.x, strip->InnerRect.GetWidth()));
        // The next frame carries the scroll on.
        if (--pending > 0) ui::request_animation_frame();
      }
    }

    const std::optional<std::string> panel = panel_id_of_tab(services.registry.panels, tab);
    if (panel) {
      if (clicks.clicked) services.send(window_command_action(window_command(*panel, "focus")));
      if (clicks.double_clicked)
        services.send(window_command_action(window_command(*panel, "float", "tabs")));
      if (clicks.drag_started) set_dragged_group_tab(in.drag_slot, tab);
      if (clicks.dragging && dragged_group_tab(in.drag_slot) == tab && ImGui::IsMousePosValid(&io.MousePos) &&
          outside_drag_bounds(in.bar, io.MousePos)) {
        set_dragged_group_tab(in.drag_slot, std::nullopt);
        services.send(window_command_action(
            drag_out_command(*panel, io.MousePos, services.window.outer_origin, services.appearance)));
      }
      if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
          ImGui::IsMouseHoveringRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y))) {
        const std::optional<PanelTab> dragged = dragged_group_tab(in.drag_slot);
        set_dragged_group_tab(in.drag_slot, std::nullopt);
        if (dragged && !(*dragged == tab)) {
          if (const auto source = panel_id_of_tab(services.registry.panels, *dragged))
            services.send(window_command_action(
                window_command(*source, "tab", std::nullopt, *panel, i)));
        }
      }
      const ImGuiID menu = ImHashStr("group-tab-menu", 0, id);
      if (clicks.secondary_clicked) ImGui::OpenPopupEx(menu);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, in.menu_window_padding);
      ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, in.menu_frame_padding);
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, in.menu_item_spacing);
      if (ImGui::BeginPopupEx(menu, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                        ImGuiWindowFlags_NoSavedSettings)) {
        show_panel_menu(services, tab);
        ImGui::EndPopup();
      }
      ImGui::PopStyleVar(3);
    }
  }
  ImGui::PopStyleVar();
}

}  // namespace tavelu::desktop
