#include "ui/widgets/bounded_scroll.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

namespace tavelu::ui {

namespace {

// One vertical stretch of drawn rows, in screen points.
struct Band {
  float top = 0;
  float bottom = 0;
};

// An area being drawn: where its contents' drawing starts, and the rows
// that areas inside it showed.
struct OpenArea {
  // The area's key and the storage of the window it lies in.
  ImGuiID key = 0;
  ImGuiStorage* storage = nullptr;
  ImGuiWindow* window = nullptr;
  int first_command = 0;
  unsigned int first_vertex = 0;
  std::vector<Band> inner;
  ImGuiWindow* hovered_before = nullptr;
  bool hover_blocked = false;
};

std::vector<OpenArea>& open_areas() {
  static std::vector<OpenArea> areas;
  return areas;
}

// What an area kept of its last frame: the stretch its whole rows showed.
struct KeptCut {
  float top = 0;
  float bottom = 0;
  ImRect rect;
};

ImGuiID cut_key(ImGuiID area) { return ImHashStr("whole-rows-cut", 0, area); }

bool inside(const ImGuiWindow* window, const ImGuiWindow* ancestor) {
  for (; window != nullptr; window = window->ParentWindow) {
    if (window == ancestor) return true;
    if ((window->Flags & ImGuiWindowFlags_ChildWindow) == 0 ||
        (window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) != 0)
      return false;
  }
  return false;
}

// The vertical stretches the area's own triangles cover.
void add_drawn_bands(const OpenArea& area, std::vector<Band>& bands) {
  const ImDrawList& list = *area.window->DrawList;
  for (int c = std::min(area.first_command, list.CmdBuffer.Size - 1); c >= 0 && c < list.CmdBuffer.Size; ++c) {
    const ImDrawCmd& command = list.CmdBuffer[c];
    if (command.UserCallback != nullptr) continue;
    for (unsigned int i = 0; i + 2 < command.ElemCount; i += 3) {
      float top = FLT_MAX, bottom = -FLT_MAX;
      bool fresh = true;
      for (unsigned int k = 0; k < 3; ++k) {
        const unsigned int vertex = command.VtxOffset + list.IdxBuffer[static_cast<int>(command.IdxOffset + i + k)];
        fresh = fresh && vertex >= area.first_vertex;
        const float y = list.VtxBuffer[static_cast<int>(vertex)].pos.y;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      // Every triangle counts where it lies, the clip's edge cutting it or
      // not: a shape's parts past the edge tell how far its row reaches.
      if (fresh && bottom - top > 0.01f) bands.push_back(Band{top, bottom});
    }
  }
}

std::vector<Band> merged(std::vector<Band> bands) {
  std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.top < b.top; });
  std::vector<Band> rows;
  for (const Band& band : bands) {
    if (!rows.empty() && band.top <= rows.back().bottom + 0.5f)
      rows.back().bottom = std::max(rows.back().bottom, band.bottom);
    else
      rows.push_back(band);
  }
  return rows;
}

// Every command the area and the areas inside it drew keeps to [top, bottom).
void clip_drawing(const OpenArea& area, float top, float bottom) {
  const auto clip = [&](ImDrawList& list, int first) {
    for (int c = std::max(std::min(first, list.CmdBuffer.Size - 1), 0); c < list.CmdBuffer.Size; ++c) {
      ImVec4& rect = list.CmdBuffer[c].ClipRect;
      rect.y = std::max(rect.y, top);
      rect.w = std::max(std::min(rect.w, bottom), rect.y);
    }
  };
  clip(*area.window->DrawList, area.first_command);
  for (ImGuiWindow* window : GImGui->Windows)
    if (window != area.window && window->Active && inside(window, area.window)) clip(*window->DrawList, 0);
}

}  // namespace

void begin_bounded_scroll_area(const char* id, float max_height) {
  const ImGuiID key = ImGui::GetID(id);
  ImGuiStorage* storage = ImGui::GetStateStorage();
  // Unknown before the first frame: as tall as allowed.
  const float content = storage->GetFloat(key, max_height);
  const float height = std::max(std::min(content, max_height), 1.0f);
  // A pointer over a row the last frame left out reaches nothing in the
  // area (the row is not drawn, so it takes no click).
  const ImGuiID cut = cut_key(key);
  const bool kept = storage->GetBool(cut, false);
  const KeptCut last{storage->GetFloat(cut + 1), storage->GetFloat(cut + 2),
                     ImRect(storage->GetFloat(cut + 3), storage->GetFloat(cut + 4), storage->GetFloat(cut + 5),
                            storage->GetFloat(cut + 6))};
  ImGui::BeginChild(key, ImVec2(0, height), false,
                    content > height + 0.5f ? ImGuiWindowFlags_None : ImGuiWindowFlags_NoScrollbar);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  OpenArea area;
  area.key = key;
  area.storage = storage;
  area.window = window;
  // The contents draw into the current command on (a frame drawn under the
  // same clip shares it; the area's own frame is none but its scroll bar).
  area.first_command = std::max(window->DrawList->CmdBuffer.Size - 1, 0);
  area.first_vertex = static_cast<unsigned int>(window->DrawList->VtxBuffer.Size);
  ImGuiContext& g = *GImGui;
  const ImVec2 pointer = g.IO.MousePos;
  if (kept && last.rect.Contains(pointer) && (pointer.y < last.top || pointer.y >= last.bottom) &&
      g.HoveredWindow != nullptr && inside(g.HoveredWindow, window)) {
    area.hovered_before = g.HoveredWindow;
    area.hover_blocked = true;
    g.HoveredWindow = nullptr;
  }
  open_areas().push_back(std::move(area));
}

bool end_bounded_scroll_area(const char*) {
  // The cursor's position in the area does not move with its scrolling.
  const float content = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
  OpenArea area = std::move(open_areas().back());
  open_areas().pop_back();
  ImGuiWindow* window = area.window;
  bool changed = false;

  // Rows: the stretches drawn here and in the areas inside. A row the
  // area's edge cuts is left out whole, unless it is taller than the area
  // (it could never be shown whole); the scroll then settles on a row's top.
  std::vector<Band> drawn = area.inner;
  add_drawn_bands(area, drawn);
  const std::vector<Band> rows = merged(std::move(drawn));
  const float edge_top = window->InnerClipRect.Min.y;
  const float edge_bottom = window->InnerClipRect.Max.y;
  const float visible = edge_bottom - edge_top;
  float top = edge_top;
  float bottom = edge_bottom;
  ImGuiStorage* storage = area.storage;
  const ImGuiID key = area.key;
  const ImGuiID cut = cut_key(key);
  const float scroll = ImGui::GetScrollY();
  const bool downwards = scroll > storage->GetFloat(cut + 7, scroll) + 0.5f;
  std::optional<Band> cut_at_top;
  for (const Band& row : rows) {
    if (row.bottom - row.top > visible) continue;
    // A smoothed edge reaches a pixel or so past what it outlines.
    constexpr float fringe = 1.5f;
    if (row.top < edge_top - fringe && row.bottom > edge_top + fringe) {
      top = row.bottom;
      cut_at_top = row;
    }
    if (row.top < edge_bottom - fringe && row.bottom > edge_bottom + fringe) bottom = row.top;
  }
  if (top > edge_top || bottom < edge_bottom) clip_drawing(area, top, bottom);
  // Scrolled down, on to the next row's top; else back to this row's.
  if (cut_at_top && !ImGui::IsAnyMouseDown()) {
    const float to = downwards ? scroll + (cut_at_top->bottom - edge_top) : scroll - (edge_top - cut_at_top->top);
    const float settled = std::clamp(to, 0.0f, ImGui::GetScrollMaxY());
    if (std::fabs(settled - scroll) > 0.5f) {
      ImGui::SetScrollY(settled);
      changed = true;
    }
  }
  storage->SetFloat(cut + 7, scroll);
  const ImRect rect = window->Rect();
  ImGui::EndChild();
  if (area.hover_blocked && GImGui->HoveredWindow == nullptr) GImGui->HoveredWindow = area.hovered_before;
  // The enclosing area counts these rows, as far as they are shown.
  if (!open_areas().empty())
    for (const Band& row : rows) {
      const Band shown{std::max(row.top, top), std::min(row.bottom, bottom)};
      if (shown.bottom > shown.top) open_areas().back().inner.push_back(shown);
    }

  const float kept[] = {top, bottom, rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y};
  for (int i = 0; i < 6; ++i) {
    const ImGuiID slot = cut + 1 + static_cast<ImGuiID>(i);
    if (std::fabs(storage->GetFloat(slot, -1.0f) - kept[i]) > 0.5f) changed = true;
    storage->SetFloat(slot, kept[i]);
  }
  storage->SetBool(cut, true);
  const float before = storage->GetFloat(key, -1.0f);
  storage->SetFloat(key, std::max(content, 1.0f));
  return changed || std::fabs(before - std::max(content, 1.0f)) > 0.5f;
}

}  // namespace tavelu::ui
