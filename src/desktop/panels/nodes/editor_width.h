#pragma once
// The width the editors fill: the available width, held to the body's
// width inside a graph node, whose region is the whole graph area.

#include <algorithm>
#include <limits>

#include <imgui.h>

namespace tavelu::desktop::nodes {

namespace detail {
inline float& editor_width_limit() {
  static float limit = std::numeric_limits<float>::infinity();  // GUI thread only
  return limit;
}
}  // namespace detail

class EditorWidthLimit {
 public:
  explicit EditorWidthLimit(float width) : previous_(detail::editor_width_limit()) {
    detail::editor_width_limit() = width;
  }
  ~EditorWidthLimit() { detail::editor_width_limit() = previous_; }
  EditorWidthLimit(const EditorWidthLimit&) = delete;
  EditorWidthLimit& operator=(const EditorWidthLimit&) = delete;

 private:
  float previous_;
};

// At least 1.
inline float editor_available_width() {
  return std::max(std::min(ImGui::GetContentRegionAvail().x, detail::editor_width_limit()), 1.0f);
}

// Long texts wrap at the editor's width.
inline void push_editor_text_wrap() { ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + editor_available_width()); }

}  // namespace tavelu::desktop::nodes
