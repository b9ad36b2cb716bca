#pragma once
// The width the editors fill: the available width. Inside a graph node the
// window's region is the whole graph area, whose edge cuts a node wherever
// it sits; a node's body ends the region at its own width while it is
// drawn, so that everything in it lays out the same wherever the node is.

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

namespace tavelu::desktop::nodes {

// While it lives, the current window's region ends `width` right of the
// cursor (the table and column forms read the work rectangle, the others
// the content region).
class BodyRegion {
 public:
  explicit BodyRegion(float width) : window_(ImGui::GetCurrentWindow()) {
    work_right_ = window_->WorkRect.Max.x;
    content_right_ = window_->ContentRegionRect.Max.x;
    const float right = ImGui::GetCursorScreenPos().x + width;
    window_->WorkRect.Max.x = right;
    window_->ContentRegionRect.Max.x = right;
  }
  ~BodyRegion() {
    window_->WorkRect.Max.x = work_right_;
    window_->ContentRegionRect.Max.x = content_right_;
  }
  BodyRegion(const BodyRegion&) = delete;
  BodyRegion& operator=(const BodyRegion&) = delete;

 private:
  ImGuiWindow* window_;
  float work_right_ = 0;
  float content_right_ = 0;
};

// At least 1.
inline float editor_available_width() { return std::max(ImGui::GetContentRegionAvail().x, 1.0f); }

// Long texts wrap at the editor's width.
inline void push_editor_text_wrap() { ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + editor_available_width()); }

}  // namespace tavelu::desktop::nodes
