#include "ui/input_queue.h"

#include <bitset>
#include <variant>

namespace tavelu::ui {

namespace {

constexpr std::size_t button_count = static_cast<std::size_t>(PointerButton::extra2) + 1;

// What the frame taken so far already holds.
struct FrameSoFar {
  std::bitset<key_count> keys;
  std::bitset<button_count> buttons;
  bool wheel = false;

  bool transitions() const { return keys.any() || buttons.any(); }

  // Whether `event` still belongs to this frame; if so, it is counted in.
  bool takes(const InputEvent& event) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      if (key->repeat) return true;
      const auto index = static_cast<std::size_t>(key->logical);
      if (keys.test(index)) return false;
      if (is_modifier_key(key->logical) && (transitions() || wheel)) return false;
      keys.set(index);
      return true;
    }
    if (const auto* button = std::get_if<PointerButtonEvent>(&event)) {
      const auto index = static_cast<std::size_t>(button->button);
      if (index >= button_count || buttons.test(index) || wheel) return false;
      buttons.set(index);
      return true;
    }
    if (std::holds_alternative<TextEvent>(event)) return !transitions();
    if (std::holds_alternative<PointerMoved>(event) || std::holds_alternative<PointerGone>(event))
      return buttons.none();
    if (std::holds_alternative<WheelEvent>(event)) {
      if (buttons.any()) return false;
      wheel = true;
      return true;
    }
    return true;
  }
};

}  // namespace

std::vector<InputEvent> InputQueue::next_frame() {
  std::vector<InputEvent> frame;
  FrameSoFar so_far;
  while (!events_.empty()) {
    // The first event always goes: every frame takes at least one.
    if (!so_far.takes(events_.front()) && !frame.empty()) break;
    frame.push_back(std::move(events_.front()));
    events_.pop_front();
  }
  return frame;
}

}  // namespace tavelu::ui
