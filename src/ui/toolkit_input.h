#pragma once
// One frame's events (as `InputQueue` hands them out) laid on the current
// Dear ImGui context the way a platform backend would: keys by `Key` (the
// logical key), the modifiers, the buttons, the pointer, the wheel, text and
// focus. The window system and the test harness both feed the toolkit
// through it, so panels see in tests what they see in the program.
//
// Two rules of the toolkit live here: a double click is decided from the
// presses' own times and places, not from the frames that carry them; and
// an Escape press while a popup or menu is open closes the innermost one and
// goes no further (the frame's event list does not hold it).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <imgui.h>

#include "ui/input_events.h"

namespace tavelu::ui {

class ToolkitInput {
 public:
  // The toolkit's navigation and editing keys, by `Key`; once per context.
  static void map_keys(ImGuiIO& io);

  // Before ImGui::NewFrame (and after a platform backend's own NewFrame,
  // which would lay its own pointer state): lays the events on the current
  // context; answers the events the frame hands on.
  std::vector<InputEvent> begin_frame(std::vector<InputEvent> events);
  // After ImGui::NewFrame: the click counts of this frame's presses, and
  // the popup an Escape closes.
  void after_new_frame();

  // Where the pointer is as the events so far left it; absent outside.
  std::optional<ImVec2> pointer() const;

 private:
  struct ButtonMemory {
    bool down = false;
    bool pressed_now = false;
    std::uint16_t clicks = 0;
    std::optional<std::uint32_t> last_press_ms;
    ImVec2 last_press_at{};
  };
  static constexpr std::size_t buttons = 5;

  std::array<ButtonMemory, buttons> buttons_{};
  Modifiers modifiers_;
  ImVec2 pointer_{};
  bool inside_ = false;
  bool close_popup_ = false;
};

}  // namespace tavelu::ui
