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

constexpr const char* ellipsis = "\u2026";
// The padding of an active tab held against an edge of its strip.
constexpr float held_padding = 1.0f;

// The title's first character (a whole UTF-8 sequence).
std::string first_character(const std::string& title) {
  std::size_t length = title.empty() ? 0 : 1;
  while (length < title.size() && (static_cast<unsigned char>(title[length]) & 0xC0) == 0x80) ++length;
  return title.substr(0, length);
}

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

TabStripPlan plan_tab_strip(std::span<const float> text_widths, std::optional<std::size_t> active, float available,
                            float padding, float spacing) {
  TabStripPlan plan;
  const std::size_t count = text_widths.size();
  plan.padding = fitted_tab_padding(text_widths, available, padding, spacing);
  float x = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) x += spacing;
    float width = text_widths[i] + 2.0f * plan.padding;
    // No wider than the strip: its title is then elided.
    if (active == i) width = std::min(width, std::max(available, 1.0f));
    plan.lefts.push_back(x);
    x += width;
    plan.rights.push_back(x);
  }
  plan.scrolls = x > available + 0.5f;
  return plan;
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
  std::vector<float> least;
  std::optional<std::size_t> active_index;
  for (std::size_t i = 0; i < in.tabs.size(); ++i) {
    const bool active = in.tabs[i] == in.active;
    if (active && !active_index) active_index = i;
    ImFont* font = active && services.fonts.strong != nullptr ? services.fonts.strong : services.fonts.regular;
    if (font != nullptr) ImGui::PushFont(font);
    std::string title = group_tab_title(in.tabs[i], services.registry, services.document);
    const ImVec2 text = ImGui::CalcTextSize(title.c_str());
    widths.push_back(text.x);
    least.push_back(ImGui::CalcTextSize((first_character(title) + ellipsis).c_str()).x);
    if (font != nullptr) ImGui::PopFont();
    shown.push_back(Shown{std::move(title), font, text});
  }
  // A crowded strip gives up padding; what does not fit even then scrolls.
  const TabStripPlan plan =
      plan_tab_strip(widths, active_index, in.row.max.x - in.row.min.x, style.FramePadding.x, 1.0f);
  const float padding = plan.padding;
  ImGuiWindow* strip = ImGui::GetCurrentWindow();
  const ImRect visible = strip->ClipRect;
  const float view = strip->InnerRect.GetWidth();
  const float contents = plan.rights.back();
  const float furthest = std::max(contents - view, 0.0f);
  // A strip whose tabs fit again goes back to its start.
  if (!plan.scrolls && strip->Scroll.x != 0.0f) {
    ImGui::SetScrollX(0.0f);
    ui::request_animation_frame();
  }
  const float step = std::floor(std::min(2 * ImGui::GetFontSize(), view * 0.67f));
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float origin = start.x;
  // Where each tab shows: the part of it in the open stretch of the strip.
  // An active tab an edge would cut (the wheel turned it away) is held
  // whole against that edge, so its title stays readable; the other tabs
  // show and answer in the rest of the strip. A part too narrow for a
  // tab's first letters is not shown: an ellipsis at that edge (a mark)
  // stands for the tabs beyond it, and a click on it lists them.
  struct Placed {
    DockRect rect;
    bool showing = true;
    bool before = false;  // lies before the open stretch
    bool held = false;    // the active tab, held against an edge
  };
  const float mark = std::ceil(ImGui::CalcTextSize(ellipsis).x) + 1.0f;
  // A held tab gives up its padding, leaving the others more room.
  const float held_width = active_index ? std::min(plan.rights[*active_index] - plan.lefts[*active_index],
                                                   std::min(widths[*active_index] + 2.0f * held_padding,
                                                            visible.GetWidth()))
                                        : 0.0f;
  const auto place = [&](float at, bool mark_before, bool mark_after) {
    float open_min = visible.Min.x + (mark_before ? mark : 0.0f);
    float open_max = visible.Max.x - (mark_after ? mark : 0.0f);
    std::optional<float> pinned_left;
    const float held = std::max(std::min(held_width, open_max - open_min), 0.0f);
    if (active_index) {
      const float left = at + plan.lefts[*active_index];
      const float right = at + plan.rights[*active_index];
      if (left < open_min) {
        pinned_left = open_min;
        open_min += held + 1.0f;
      } else if (right > open_max) {
        pinned_left = open_max - held;
        open_max = *pinned_left - 1.0f;
      }
    }
    std::vector<Placed> placed(in.tabs.size());
    for (std::size_t i = 0; i < in.tabs.size(); ++i) {
      const float left = at + plan.lefts[i];
      const float right = at + plan.rights[i];
      DockRect& rect = placed[i].rect;
      rect = DockRect{DockPoint{left, start.y}, DockPoint{right, start.y + height}};
      if (active_index == i && pinned_left) {
        rect.min.x = *pinned_left;
        rect.max.x = *pinned_left + held;
        placed[i].held = true;
        continue;
      }
      // Cut only where a held tab or a mark narrows the strip; at a bare
      // edge the strip's own clip cuts it.
      const float low = open_min > visible.Min.x + 0.5f ? open_min : -FLT_MAX;
      const float high = open_max < visible.Max.x - 0.5f ? open_max : FLT_MAX;
      rect.min.x = std::clamp(rect.min.x, low, std::max(low, high));
      rect.max.x = std::clamp(rect.max.x, rect.min.x, std::max(rect.min.x, high));
      const float part = std::min(rect.max.x, open_max) - std::max(rect.min.x, open_min) + 0.5f;
      placed[i].showing = active_index == i || part >= least[i] + 2.0f * plan.padding || part >= right - left;
      placed[i].before = (left + right) * 0.5f < (open_min + open_max) * 0.5f;
      // A hidden tab answers nowhere: an empty rectangle beside the strip.
      if (!placed[i].showing) {
        const float x = placed[i].before ? in.row.min.x - 1.0f : in.row.max.x + 1.0f;
        rect.min.x = rect.max.x = x;
      }
    }
    return placed;
  };
  // A mark goes into the gap its hidden tabs leave beside the tabs that
  // show (before the first of them, or after the last), when that gap holds
  // it; else room is kept for it at the edge.
  const auto gap_for_mark = [&](const std::vector<Placed>& tabs, bool before) -> std::optional<float> {
    std::vector<std::pair<float, float>> spans;
    float first = FLT_MAX;
    float last = -FLT_MAX;
    for (const Placed& each : tabs) {
      if (!each.showing) continue;
      spans.emplace_back(each.rect.min.x, each.rect.max.x);
      if (!each.held) {
        first = std::min(first, each.rect.min.x);
        last = std::max(last, each.rect.max.x);
      }
    }
    std::sort(spans.begin(), spans.end());
    // Clear of a neighbour by a little, at the strip's edges by nothing.
    constexpr float apart = 3.0f;
    std::vector<std::pair<float, float>> gaps;
    float x = visible.Min.x;
    for (const auto& [left, right] : spans) {
      const float from = x == visible.Min.x ? x : x + apart;
      if (left - apart - from >= mark) gaps.emplace_back(from, left - apart);
      x = std::max(x, right);
    }
    const float from = x == visible.Min.x ? x : x + apart;
    if (visible.Max.x - from >= mark) gaps.emplace_back(from, visible.Max.x);
    std::optional<float> at;
    for (const auto& [left, right] : gaps) {
      if (before && right <= first + 0.5f) at = left;
      if (!before && left >= last - 0.5f && !at) at = right - mark;
    }
    return at;
  };
  struct Arranged {
    std::vector<Placed> placed;
    std::optional<float> mark_at[2];
  };
  const auto arrange = [&](float at) {
    bool keep_before = false;
    bool keep_after = false;
    std::vector<Placed> placed = place(at, false, false);
    std::optional<float> mark_at[2];
    for (int pass = 0; pass < 3; ++pass) {
      bool hidden_before = false;
      bool hidden_after = false;
      for (const Placed& each : placed)
        if (!each.showing) (each.before ? hidden_before : hidden_after) = true;
      mark_at[0] = hidden_before ? (keep_before ? std::optional(visible.Min.x) : gap_for_mark(placed, true))
                                 : std::nullopt;
      mark_at[1] = hidden_after ? (keep_after ? std::optional(visible.Max.x - mark) : gap_for_mark(placed, false))
                                : std::nullopt;
      const bool need_before = keep_before || (hidden_before && !mark_at[0]);
      const bool need_after = keep_after || (hidden_after && !mark_at[1]);
      if (need_before == keep_before && need_after == keep_after) break;
      keep_before = need_before;
      keep_after = need_after;
      placed = place(at, keep_before, keep_after);
    }
    // One gap holds one mark: it lists every hidden tab.
    if (mark_at[0] && mark_at[1] && std::fabs(*mark_at[0] - *mark_at[1]) < mark) mark_at[0].reset();
    return Arranged{std::move(placed), {mark_at[0], mark_at[1]}};
  };
  Arranged arranged = arrange(origin);
  // The ordinary wheel turns a strip that does not fit sideways, a tab at a
  // time: to the nearest place where one more tab that way shows whole.
  if (plan.scrolls && ImGui::IsWindowHovered() && io.MouseWheel != 0 && io.MouseWheelH == 0 && !io.KeyCtrl &&
      !io.KeyShift) {
    const float toward = io.MouseWheel < 0 ? 1.0f : -1.0f;
    const auto whole = [&](const Arranged& a, std::size_t i) {
      const Placed& p = a.placed[i];
      return p.showing && p.rect.max.x - p.rect.min.x + 0.5f >= plan.rights[i] - plan.lefts[i];
    };
    float target = std::clamp(strip->Scroll.x + toward * step, 0.0f, furthest);
    for (float scroll = std::round(strip->Scroll.x) + toward; scroll >= 0.0f && scroll <= std::ceil(furthest);
         scroll += toward) {
      const Arranged there = arrange(origin + strip->Scroll.x - scroll);
      bool more = false;
      for (std::size_t i = 0; i < in.tabs.size() && !more; ++i)
        more = active_index != i && whole(there, i) && !whole(arranged, i) &&
               (toward > 0 ? plan.lefts[i] >= strip->Scroll.x : plan.rights[i] <= strip->Scroll.x + view);
      if (more) {
        target = std::min(scroll, furthest);
        break;
      }
    }
    ImGui::SetScrollX(target);
  }
  std::vector<Placed>& placed = arranged.placed;
  std::optional<float>* mark_at = arranged.mark_at;
  const bool mark_before = mark_at[0].has_value();
  const bool mark_after = mark_at[1].has_value();
  std::vector<std::size_t> hidden;
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (!placed[i].showing) hidden.push_back(i);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(1.0f, style.ItemSpacing.y));
  for (std::size_t i = 0; i < in.tabs.size(); ++i) {
    const PanelTab tab = in.tabs[i];
    const bool active = active_index == i;
    const std::string& title = shown[i].title;
    ImFont* font = shown[i].font;
    if (font != nullptr) ImGui::PushFont(font);
    const float left = origin + plan.lefts[i];
    const float right = origin + plan.rights[i];
    ImGui::SetCursorScreenPos(ImVec2(left, start.y));
    ImGui::ItemSize(ImVec2(right - left, height));
    const bool in_view = left >= visible.Min.x && right <= visible.Max.x;
    const DockRect rect = placed[i].rect;
    const bool showing = placed[i].showing;
    const ImGuiID id = tab_text_id("group-tab", tab);
    ui::dock::ButtonClicks clicks;
    if (showing)
      clicks = ui::dock::button_clicks(id, ui::dock::Rect{ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y)});
    const float pad = placed[i].held ? std::min(held_padding, padding) : padding;
    const float room = std::min(rect.max.x, visible.Max.x) - std::max(rect.min.x, visible.Min.x) - 2.0f * pad;
    if (showing && room > 0.0f) {
      ImGui::PushStyleColor(ImGuiCol_Text, active ? in.active_text : in.inactive_text);
      const ImVec2 text_min(std::max(rect.min.x, visible.Min.x) + pad, rect.min.y);
      const ImVec2 text_max(std::min(rect.max.x, visible.Max.x) - pad, rect.max.y);
      // A glyph may reach past its advance into the padding.
      const ImRect clip(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y));
      if (shown[i].text.x <= room + 0.01f) {
        ImGui::RenderTextClipped(text_min, text_max, title.c_str(), nullptr, &shown[i].text, ImVec2(0.5f, 0.5f),
                                 &clip);
      } else {
        // Narrowed or cut: its first letters and an ellipsis.
        const std::string part = ui::elided_label(title, ImGui::GetFont(), ImGui::GetFontSize(), room);
        const ImVec2 size = ImGui::CalcTextSize(part.c_str());
        if (!part.empty())
          ImGui::RenderTextClipped(text_min, text_max, part.c_str(), nullptr, &size, ImVec2(0.5f, 0.5f), &clip);
      }
      ImGui::PopStyleColor();
    }
    if (font != nullptr) ImGui::PopFont();
    // A tab cut beside a held tab or a mark is handed on at its own place,
    // which reaches past the strip's open stretch; hovered, as the part
    // that answers.
    DockRect handed = rect;
    if (showing && !placed[i].held && !clicks.hovered) {
      handed.min.x = left;
      handed.max.x = right;
    }
    in.rects.push_back(GroupTabRect{handed, active, clicks.hovered});
    // Brought into view once whenever the active tab, or its title, changes.
    if (active) {
      // Asked before the reference is taken: recording the tab may grow the
      // storage the reference points into.
      const bool changed = active_tab_changed(in.group_key, tab, title);
      int& pending = scroll_to_active_pending(in.group_key);
      if (changed) pending = in_view ? 0 : scroll_to_active_frames;
      if (pending > 0) {
        // Clear of the marks at both edges.
        const float shown_width = std::max(view - 2.0f * mark, 1.0f);
        const float target = strip_scroll_showing(plan.lefts, plan.rights, i, strip->Scroll.x + mark, shown_width);
        ImGui::SetScrollX(std::clamp(target - mark, 0.0f, furthest));
        // The next frame carries the scroll on.
        if (--pending > 0) ui::request_animation_frame();
      }
    }
    if (!showing) continue;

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
  // The marks, over whatever the edge holds.
  const ImGuiID list = tab_text_id("group-tabs-beyond", in.group_key);
  for (const bool before : {true, false}) {
    if (!(before ? mark_before : mark_after)) continue;
    const float x0 = *mark_at[before ? 0 : 1];
    const DockRect area{DockPoint{x0, start.y}, DockPoint{x0 + mark, start.y + height}};
    const ui::dock::ButtonClicks clicks = ui::dock::button_clicks(
        tab_text_id(before ? "group-tabs-before" : "group-tabs-after", in.group_key),
        ui::dock::Rect{ImVec2(area.min.x, area.min.y), ImVec2(area.max.x, area.max.y)});
    if (clicks.clicked) ImGui::OpenPopupEx(list);
    if (clicks.hovered)
      ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(area.min.x, area.min.y + 2.0f),
                                                ImVec2(area.max.x, area.max.y - 2.0f),
                                                ImGui::GetColorU32(ImGuiCol_ButtonHovered), 3.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, clicks.hovered ? in.active_text : in.inactive_text);
    const ImVec2 size = ImGui::CalcTextSize(ellipsis);
    ImGui::RenderTextClipped(ImVec2(area.min.x, area.min.y), ImVec2(area.max.x, area.max.y), ellipsis, nullptr, &size,
                             ImVec2(0.5f, 0.5f));
    ImGui::PopStyleColor();
  }
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, in.menu_window_padding);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, in.menu_frame_padding);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, in.menu_item_spacing);
  if (ImGui::BeginPopupEx(list, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                    ImGuiWindowFlags_NoSavedSettings)) {
    for (const std::size_t i : hidden) {
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(shown[i].title.c_str()))
        if (const auto panel = panel_id_of_tab(services.registry.panels, in.tabs[i]))
          services.send(window_command_action(window_command(*panel, "focus")));
      ImGui::PopID();
    }
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar(3);
}

}  // namespace tavelu::desktop
