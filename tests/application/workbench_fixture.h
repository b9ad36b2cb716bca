#pragma once
// A session for the selection, workbench and window actions: the executor
// fixture with those actions under their catalog ids, the built painting
// library bound as plugin "painting" (its selection kernels), two panels,
// and a headless or desktop runtime.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "plugins/plugin_library.h"
#include "session_fixture.h"

namespace tavelu::application::testing {

inline void add_workbench_actions(TestRegistry& registry) {
  using Op = Operation;
  const std::pair<const char*, Op> actions[] = {
      {"selection.shape", Op::selection_shape},     {"selection.layer_alpha", Op::select_layer_alpha},
      {"selection.all", Op::select_all},            {"selection.deselect", Op::deselect},
      {"selection.reselect", Op::reselect},         {"selection.invert", Op::invert_selection},
      {"selection.read", Op::read_selection},       {"selection.expand", Op::expand_selection},
      {"selection.contract", Op::contract_selection}, {"selection.feather", Op::feather_selection},
      {"selection.smooth", Op::smooth_selection},   {"selection.wand", Op::select_color},
      {"selection.grow", Op::grow_selection},       {"selection.similar", Op::similar_selection},
      {"ui.dispatch", Op::ui},                      {"view.selection_overlay", Op::selection_overlay},
      {"view.selection_edges", Op::selection_edges}, {"ui.capture", Op::capture_workspace},
      {"settings.read", Op::settings_read},         {"settings.update", Op::settings_write},
      {"window.command", Op::window_command},       {"window.list", Op::window_state},
      {"workbench.diagnostics", Op::window_state},  {"workspace.layout.apply", Op::window_layout},
      {"workspace.layout.save", Op::workspace_save}, {"workspace.layout.switch", Op::workspace_switch},
      {"workspace.layout.delete", Op::workspace_delete}, {"workspace.layout.list", Op::workspace_list},
      {"window.capture", Op::window_capture},       {"window.drop", Op::window_drop},
  };
  for (const auto& [id, operation] : actions) registry.add_builtin(id, operation);
}

// With `kernels` the painting library's selection kernels stand behind
// plugin "painting"; without, the scripted tool does (for contacts).
struct WorkbenchFixture : SessionFixture {
  explicit WorkbenchFixture(std::string_view client = headless_client, std::uint64_t width = 64,
                            std::uint64_t height = 48, bool kernels = true)
      : SessionFixture(width, height, client) {
    add_workbench_actions(registry);
    if (kernels) {
      auto painting = plugins::bind_plugin_library(TAVELU_PAINTING_MODULE, "painting");
      EXPECT_TRUE(painting.ok()) << (painting.ok() ? "" : painting.error());
      if (painting.ok()) registry.loaded["painting"] = std::make_shared<LibraryPlugin>(*painting);
    }
    for (const char* panel : {"layers.panel", "brush.panel"})
      registry.panels[panel] = json::Value{{"id", panel}, {"title", panel}, {"builtin", nullptr},
                                           {"buttons", json::Value::array()}};
  }

  // The action's result, or a failure of the test.
  json::Value ok(std::string id, json::Value args = json::Value::object()) {
    auto result = run(id, std::move(args));
    EXPECT_TRUE(result.ok()) << id << ": " << error_of(result).code << ": " << error_of(result).message;
    return result.ok() ? std::move(result).value()["result"] : json::Value();
  }
  // The action's error, its message without the executor's step count.
  ActionError refusal(std::string id, json::Value args = json::Value::object()) {
    auto result = run(id, std::move(args));
    EXPECT_FALSE(result.ok()) << id << " succeeded";
    ActionError error = error_of(result);
    const std::string tail = " (0 steps completed; sequential actions do not roll back previous steps)";
    if (error.message.ends_with(tail)) error.message.resize(error.message.size() - tail.size());
    return error;
  }
};

}  // namespace tavelu::application::testing
