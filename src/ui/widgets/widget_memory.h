#pragma once
// State a widget keeps between frames under its id, per Dear ImGui context:
// each native window has a context of its own, so one widget id in two
// windows keeps two states. A context's states go when the context is
// destroyed. GUI thread only.

#include <memory>

#include <imgui.h>

namespace tavelu::ui {

namespace detail {
struct WidgetStateSlot {
  virtual ~WidgetStateSlot() = default;
};
template <class T>
struct WidgetStateHolder final : WidgetStateSlot {
  T value{};
};
// The slot of `id` in the current context; empty when nothing is kept.
std::unique_ptr<WidgetStateSlot>& widget_state_slot(ImGuiID id);
WidgetStateSlot* find_widget_state_slot(ImGuiID id);
}  // namespace detail

// The state of type T kept under `id`, value-initialised on first use (or
// when the id held a state of another type).
template <class T>
T& widget_state(ImGuiID id) {
  std::unique_ptr<detail::WidgetStateSlot>& slot = detail::widget_state_slot(id);
  if (auto* holder = dynamic_cast<detail::WidgetStateHolder<T>*>(slot.get())) return holder->value;
  auto holder = std::make_unique<detail::WidgetStateHolder<T>>();
  T& value = holder->value;
  slot = std::move(holder);
  return value;
}

// The kept state, or null; nothing is created.
template <class T>
T* find_widget_state(ImGuiID id) {
  auto* holder = dynamic_cast<detail::WidgetStateHolder<T>*>(detail::find_widget_state_slot(id));
  return holder != nullptr ? &holder->value : nullptr;
}

void forget_widget_state(ImGuiID id);

}  // namespace tavelu::ui
