/*
 * Folds a frame's events, in order, into button, pointer and modifier state kept between frames,
 * then writes that state to Dear ImGui's io, so a later event of a kind overrides an earlier one.
 * The work is split around ImGui::NewFrame: the first half feeds io and leaves notes about presses
 * and a popup to close, the second acts on them once NewFrame has worked out its own clicks. Both
 * halves must run on the same object, with the same context current.
 */
#include "ui/toolkit_input.h"

#include <imgui_internal.h>

#include <cfloat>
#include <cmath>
#include <variant>

namespace tavelu::ui {

namespace {

int index_of(Key key) { return static_cast<int>(key); }

bool popup_open() { return GImGui != nullptr && GImGui->OpenPopupStack.Size > 0; }

}  // namespace

// KeyMap tells Dear ImGui which slot of KeysDown to read for each of its keys, so these entries
// and begin_frame must index by the same Key value.
void ToolkitInput::map_keys(ImGuiIO& io) {
  io.KeyMap[ImGuiKey_Tab] = index_of(Key::Tab);
  io.KeyMap[ImGuiKey_LeftArrow] = index_of(Key::ArrowLeft);
  io.KeyMap[ImGuiKey_RightArrow] = index_of(Key::ArrowRight);
  io.KeyMap[ImGuiKey_UpArrow] = index_of(Key::ArrowUp);
  io.KeyMap[ImGuiKey_DownArrow] = index_of(Key::ArrowDown);
  io.KeyMap[ImGuiKey_PageUp] = index_of(Key::PageUp);
  io.KeyMap[ImGuiKey_PageDown] = index_of(Key::PageDown);
  io.KeyMap[ImGuiKey_Home] = index_of(Key::Home);
  io.KeyMap[ImGuiKey_End] = index_of(Key::End);
  io.KeyMap[ImGuiKey_Insert] = index_of(Key::Insert);
  io.KeyMap[ImGuiKey_Delete] = index_of(Key::Delete);
  io.KeyMap[ImGuiKey_Backspace] = index_of(Key::Backspace);
  io.KeyMap[ImGuiKey_Space] = index_of(Key::Space);
  io.KeyMap[ImGuiKey_Enter] = index_of(Key::Enter);
  // Both of the toolkit's Enter keys read one slot, since the slot is that of the logical key.
  io.KeyMap[ImGuiKey_KeyPadEnter] = index_of(Key::Enter);
  io.KeyMap[ImGuiKey_Escape] = index_of(Key::Escape);
  io.KeyMap[ImGuiKey_A] = index_of(Key::A);
  io.KeyMap[ImGuiKey_C] = index_of(Key::C);
  io.KeyMap[ImGuiKey_V] = index_of(Key::V);
  io.KeyMap[ImGuiKey_X] = index_of(Key::X);
  io.KeyMap[ImGuiKey_Y] = index_of(Key::Y);
  io.KeyMap[ImGuiKey_Z] = index_of(Key::Z);
}

std::vector<InputEvent> ToolkitInput::begin_frame(std::vector<InputEvent> events) {
  ImGuiIO& io = ImGui::GetIO();
  close_popup_ = false;
  // Only this mark lasts a single frame; the count, time and place stay, as the next press is
  // compared with them.
  for (ButtonMemory& button : buttons_) button.pressed_now = false;
  std::vector<InputEvent> kept;
  kept.reserve(events.size());
  for (InputEvent& event : events) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      // The press is kept out of KeysDown as well, or Dear ImGui would act on it too. Two such
      // presses in one frame still close one popup, as the note is a plain flag.
      if (key->logical == Key::Escape && key->pressed && !key->repeat && popup_open()) {
        close_popup_ = true;
        continue;
      }
      io.KeysDown[index_of(key->logical)] = key->pressed;
      modifiers_ = key->modifiers;
    } else if (const auto* button = std::get_if<PointerButtonEvent>(&event)) {
      const auto index = static_cast<std::size_t>(button->button);
      // A button beyond those remembered changes no state, yet its modifiers count and the event
      // is handed on.
      if (index < buttons) {
        ButtonMemory& memory = buttons_[index];
        memory.down = button->pressed;
        if (button->pressed) {
          const ImVec2 at(button->x, button->y);
          const float dx = at.x - memory.last_press_at.x;
          const float dy = at.y - memory.last_press_at.y;
          const float reach = io.MouseDoubleClickMaxDist;
          // Each press is measured against the one before it, not the first of the series. With a
          // limit of 0.3 s, presses in one place at 1000, 1250 and 1500 ms count 1, 2, 3, and one
          // at 1900 ms starts again at 1.
          const bool again = memory.last_press_ms &&
                             static_cast<double>(button->time_ms - *memory.last_press_ms) <
                                 static_cast<double>(io.MouseDoubleClickTime) * 1000.0 &&
                             dx * dx + dy * dy < reach * reach;
          memory.clicks = again ? static_cast<std::uint16_t>(memory.clicks + 1) : std::uint16_t{1};
          memory.last_press_ms = button->time_ms;
          memory.last_press_at = at;
          memory.pressed_now = true;
        }
      }
      modifiers_ = button->modifiers;
    } else if (const auto* text = std::get_if<TextEvent>(&event)) {
      io.AddInputCharactersUTF8(text->text.c_str());
    } else if (const auto* moved = std::get_if<PointerMoved>(&event)) {
      pointer_ = ImVec2(moved->x, moved->y);
      inside_ = true;
    } else if (std::holds_alternative<PointerGone>(event)) {
      inside_ = false;
    } else if (const auto* wheel = std::get_if<WheelEvent>(&event)) {
      // Added rather than set, so several wheel events in one frame sum up.
      io.MouseWheel += wheel->dy;
      io.MouseWheelH += wheel->dx;
      modifiers_ = wheel->modifiers;
    } else if (const auto* focus = std::get_if<FocusEvent>(&event)) {
      io.AddFocusEvent(focus->focused);
      // The releases after a focus loss never arrive.
      if (!focus->focused) modifiers_ = {};
    }
    // Moved only now, because the pointers taken from the variant above point into this event.
    kept.push_back(std::move(event));
  }
  io.KeyCtrl = modifiers_.ctrl;
  io.KeyShift = modifiers_.shift;
  io.KeyAlt = modifiers_.alt;
  io.KeySuper = false;
  // This position is Dear ImGui's mark for no mouse; pointer_ itself keeps the last place.
  io.MousePos = inside_ ? pointer_ : ImVec2(-FLT_MAX, -FLT_MAX);
  for (std::size_t i = 0; i < buttons; ++i) io.MouseDown[i] = buttons_[i].down;
  return kept;
}

void ToolkitInput::after_new_frame() {
  ImGuiIO& io = ImGui::GetIO();
  for (std::size_t i = 0; i < buttons; ++i) {
    const ButtonMemory& memory = buttons_[i];
    // NewFrame has just set MouseClicked from MouseDown; a remembered press it did not see as a
    // click gets no count.
    if (!memory.pressed_now || !io.MouseClicked[i]) continue;
    io.MouseClickedCount[i] = memory.clicks;
    io.MouseClickedLastCount[i] = memory.clicks;
    // Exactly two, so the third press of a quick series is no second double click.
    io.MouseDoubleClicked[i] = memory.clicks == 2;
  }
  // Tested again because NewFrame can close popups itself. The level is the number left open: with
  // 3 open, 2 stay.
  if (close_popup_ && popup_open()) ImGui::ClosePopupToLevel(GImGui->OpenPopupStack.Size - 1, true);
  close_popup_ = false;
}

std::optional<ImVec2> ToolkitInput::pointer() const {
  if (!inside_) return std::nullopt;
  return pointer_;
}

}  // namespace tavelu::ui
