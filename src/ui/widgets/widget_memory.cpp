/*
 * Keeps widget states in a two-level map, first by Dear ImGui context and then by widget id. The
 * first access that needs a slot creates the context's map and hooks its removal to the context's
 * shutdown. Lookups and forgetting leave absent entries absent.
 */
#include "ui/widgets/widget_memory.h"

#include <unordered_map>

#include <imgui_internal.h>

namespace tavelu::ui {
namespace {

using ContextStates = std::unordered_map<ImGuiID, std::unique_ptr<detail::WidgetStateSlot>>;

// Every context's states; GUI thread only, like the contexts themselves.
std::unordered_map<ImGuiContext*, ContextStates>& all_states() {
  static std::unordered_map<ImGuiContext*, ContextStates> states;
  return states;
}

void drop_context_states(ImGuiContext* context, ImGuiContextHook*) { all_states().erase(context); }

ContextStates& current_states() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  IM_ASSERT(context != nullptr && "widget state needs a current Dear ImGui context");
  auto [at, inserted] = all_states().try_emplace(context);
  // True once in a context's life, so only one hook is added.
  if (inserted) {
    // A new context at the address of a destroyed one must start empty.
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = &drop_context_states;
    ImGui::AddContextHook(context, &hook);
  }
  return at->second;
}

}  // namespace

namespace detail {

// An unknown id gets an empty slot, which `widget_state` then fills with a holder of its type.
std::unique_ptr<WidgetStateSlot>& widget_state_slot(ImGuiID id) { return current_states()[id]; }

WidgetStateSlot* find_widget_state_slot(ImGuiID id) {
  const auto context = all_states().find(ImGui::GetCurrentContext());
  if (context == all_states().end()) return nullptr;
  const auto at = context->second.find(id);
  return at != context->second.end() ? at->second.get() : nullptr;
}

}  // namespace detail

void forget_widget_state(ImGuiID id) {
  const auto context = all_states().find(ImGui::GetCurrentContext());
  // Destroys the state, so references obtained from `widget_state` for this id must not be used
  // afterwards.
  if (context != all_states().end()) context->second.erase(id);
}

}  // namespace tavelu::ui
