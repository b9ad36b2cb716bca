#pragma once
// Finding what a frame drew where, for tests that click items they did not
// place themselves (menu entries, popups): the open popups, the toolkit id
// of a label, and a walk of the pointer down a window that notes where each
// item first took the pointer.

#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "support/headless_frames.h"

namespace tavelu::test {

// The open popups and menus, the outermost first.
std::vector<ImGuiWindow*> open_popups(const HeadlessUi& ui);

// The id of `label` drawn in `window` with the ids `pushed` pushed before it.
ImGuiID item_id(const ImGuiWindow* window, std::string_view label, std::initializer_list<std::string_view> pushed = {});

// Moves the pointer down the window, `inset` points right of its left
// edge, one frame every `step` points, and gives the first point at which
// each item was hovered.
std::map<ImGuiID, ImVec2> walk_items(HeadlessUi& ui, const HeadlessUi::Body& body, const ImGuiWindow* window,
                                     float step = 3.0f, float inset = 24.0f);

// The item the pointer hovered in the last frame.
ImGuiID hovered_item(const HeadlessUi& ui);

}  // namespace tavelu::test
