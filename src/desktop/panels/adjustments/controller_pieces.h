#pragma once
// The pieces of an adjustment controller the Layers panel's inspector draws:
// its command menu, the row of draft actions, the binding buttons and the
// list of target layers. None edits the document: they change the caller's
// values and append requests the caller runs after drawing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/action.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {
struct App;
}

namespace tavelu::desktop::adjustments {

// The controller's place among its siblings in the group tree listing.
struct ControllerPlace {
  std::uint64_t parent_id = 0;  // 0: the root
  std::size_t index = 0;        // 0 is the bottom
  std::size_t siblings = 0;
};
std::optional<ControllerPlace> controller_place(const json::Value& tree, std::uint64_t adjustment_id);

struct ControllerMenuInputs {
  const std::optional<std::vector<std::uint64_t>>* bound_layers = nullptr;
  bool draft_dirty = false;
  std::vector<Action>* pending = nullptr;
  const engine::Document* document = nullptr;
  std::uint64_t adjustment_id = 0;
};
void show_adjustment_controller_menu(const ControllerMenuInputs& inputs);

struct DraftActionInputs {
  bool draft_dirty = false;
  const engine::AdjustmentBody* draft = nullptr;
  std::uint64_t* base_revision = nullptr;
  std::string* apply_error = nullptr;
  bool stale = false;
  const std::optional<std::string>* validation_error = nullptr;
  App* app = nullptr;
  bool* discard_request = nullptr;
  std::uint64_t adjustment_id = 0;
  std::vector<Action>* pending = nullptr;
  bool artwork_changed = false;
};

// "Apply" may be pressed.
bool draft_apply_enabled(bool dirty, bool stale, bool validation_failed, const std::string& name, bool contact);
// The adjustment.set arguments of a draft (the inspector's builder).
json::Value build_adjustment_set_args(std::uint64_t adjustment_id, const engine::AdjustmentBody& draft);
void show_adjustment_draft_actions(const DraftActionInputs& inputs);

void show_binding_buttons(std::vector<std::uint64_t>& targets, const engine::Document& document);
// True when the list changed in this frame.
bool show_adjustment_target_list(const App& app, std::vector<std::uint64_t>& targets);
// Ticking appends, clearing removes every occurrence.
void set_target(std::vector<std::uint64_t>& targets, std::uint64_t layer_id, bool ticked);

}  // namespace tavelu::desktop::adjustments
