/*
 * Lets a test run actions by id through execute_action. SessionFixture fills a TestRegistry,
 * builds the session on it and attaches a TestNativeHost; its run method then wraps an id and
 * arguments in an Action for that session. The registry answers lookups from plain public maps,
 * read at the time of the call, so a test can still add entries after the fixture is built. A
 * native action leads from its binding to the function stored in the host's handlers under the
 * same id. The helpers at the end take an answer apart into its result or its error.
 */
#pragma once
// A session for executor tests: a registry filled by the test, a native host
// whose handlers are test functions, and a scripted tool library (plugin
// "painting") that paints one square dab per sample, so strokes change pixels
// without the painting library.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "common/json/json.h"
#include "engine/document/pixel_writes.h"
#include "scripted_tool.h"

namespace tavelu::application::testing {

// Adds nothing to NativePlugin. It gives add_native an object to put in loaded when a test needs a
// plugin to be present but not what it contains.
class TestPlugin : public NativePlugin {};

// A plugin that stands for a bound library.
class LibraryPlugin : public NativePlugin {
 public:
  explicit LibraryPlugin(std::shared_ptr<const plugins::PluginLibrary> library) : library_(std::move(library)) {}
  // Hands out a copy of the shared pointer, so a caller that keeps it also keeps the library alive
  // after this plugin is gone.
  std::shared_ptr<const plugins::PluginLibrary> bound_library() const override { return library_; }

 private:
  std::shared_ptr<const plugins::PluginLibrary> library_;
};
// Carries no state, because TestNativeHost finds the handler by name and ignores the instance.
class TestInstance : public NativeInstance {};

// Answers each query from the public maps and lists below. Nothing checks them against each other:
// the add_ methods keep the related maps in step, and a test that writes to a map directly must do
// the same itself.
class TestRegistry : public SessionRegistry {
 public:
  // std::less<> lets the find_ methods look up a string_view without first building a std::string;
  // the other maps use it for the same reason.
  std::map<std::string, plugins::ActionDefinition, std::less<>> actions;
  std::map<std::string, NativeBinding, std::less<>> bindings;
  std::map<std::string, std::shared_ptr<NativePlugin>, std::less<>> loaded;
  std::map<std::string, plugins::ToolDefinition, std::less<>> tools;
  std::map<std::string, ToolRegistration, std::less<>> tool_registrations;
  // The plugin that contributed each tool ("painting" for add_tool).
  std::map<std::string, std::string, std::less<>> tool_owners;
  // Returned as it stands by disabled_plugins. plan_plugin_state does not read it and works on the
  // list its caller passes.
  std::vector<std::string> disabled;
  // Public states, declared node types and the loaded plugin ids, as a
  // built registry lists them.
  std::map<std::string, plugins::StateDefinition, std::less<>> states;
  std::map<std::string, plugins::RegisteredNodeType, std::less<>> node_types;
  // Kept apart from loaded: add_native fills only loaded, so a test that wants ids from
  // loaded_plugin_ids must set this list too.
  std::vector<std::string> loaded_ids;
  // Registered panels: id to its JSON object.
  std::map<std::string, json::Value, std::less<>> panels;

  // Adding an id a second time replaces the earlier definition.
  void add_builtin(const std::string& id, Operation operation) {
    plugins::ActionDefinition definition;
    definition.id = id;
    definition.operation = operation;
    actions[id] = std::move(definition);
  }
  // Sets steps but neither an operation nor a binding, so visit_actions reports a macro as
  // belonging to "core".
  void add_macro(const std::string& id, std::vector<Action> steps) {
    plugins::ActionDefinition definition;
    definition.id = id;
    definition.steps = std::move(steps);
    actions[id] = std::move(definition);
  }
  // A native action of `plugin` bound to handler `id`; the plugin is loaded.
  plugins::ActionDefinition& add_native(const std::string& id, const std::string& plugin) {
    plugins::ActionDefinition definition;
    definition.id = id;
    definition.native = id;
    actions[id] = std::move(definition);
    // The action id doubles as the handler name, so the test must register its function in
    // TestNativeHost::handlers under this same id.
    bindings[id] = NativeBinding{plugin, id};
    // Keeps a plugin that is already there, so several actions can share one plugin and a
    // LibraryPlugin is not replaced by an empty one.
    if (!loaded.contains(plugin)) loaded[plugin] = std::make_shared<TestPlugin>();
    // The reference lets a test adjust the stored definition. It stays valid while further actions
    // are added, because std::map does not move its elements.
    return actions[id];
  }
  void add_tool(const std::string& id, plugins::ToolKind kind, json::Value parameters = nullptr) {
    plugins::ToolDefinition tool;
    tool.id = id;
    tool.kind = kind;
    tool.parameters = std::move(parameters);
    // The native number is the enumerator's value plus one, so the kind with value 0 gets 1. The
    // registration below repeats the number, and the two must agree.
    tool.native = static_cast<std::uint32_t>(kind) + 1;
    tool_registrations[id] = ToolRegistration{"painting", *tool.native};
    tool_owners[id] = "painting";
    // Must stay last, since the move empties tool and the registration above still reads
    // tool.native.
    tools[id] = std::move(tool);
  }

  // The pointer leads into the map, not to a copy: it stays valid until the entry is erased, and
  // shows the new content if the id is added again.
  const plugins::ActionDefinition* find_action(std::string_view id) const override {
    const auto found = actions.find(id);
    return found != actions.end() ? &found->second : nullptr;
  }
  std::optional<NativeBinding> find_native_binding(std::string_view id) const override {
    const auto found = bindings.find(id);
    return found != bindings.end() ? std::optional<NativeBinding>(found->second) : std::nullopt;
  }
  std::shared_ptr<NativePlugin> find_loaded_plugin(std::string_view id) const override {
    const auto found = loaded.find(id);
    return found != loaded.end() ? found->second : nullptr;
  }
  // Null unless a test puts a plugin under "compositing" in loaded; SessionFixture does not.
  std::shared_ptr<NativePlugin> find_compositing_plugin() const override { return find_loaded_plugin("compositing"); }
  const plugins::ToolDefinition* find_tool(std::string_view id) const override {
    const auto found = tools.find(id);
    return found != tools.end() ? &found->second : nullptr;
  }
  std::optional<ToolRegistration> find_tool_registration(std::string_view id) const override {
    const auto found = tool_registrations.find(id);
    return found != tool_registrations.end() ? std::optional<ToolRegistration>(found->second) : std::nullopt;
  }
  std::optional<std::string> find_tool_owner(std::string_view id) const override {
    const auto found = tool_owners.find(id);
    return found != tool_owners.end() ? std::optional<std::string>(found->second) : std::nullopt;
  }
  void visit_tools(const std::function<void(const plugins::ToolDefinition&)>& visit) const override {
    for (const auto& [id, tool] : tools) visit(tool);
  }
  void visit_actions(const std::function<void(const plugins::ActionDefinition&, std::optional<std::string_view>)>&
                         visit) const override {
    for (const auto& [id, definition] : actions) {
      // Only native actions have a binding, and it names the contributing plugin. An action
      // without one is reported under "core".
      const auto binding = bindings.find(id);
      visit(definition, binding != bindings.end() ? std::optional<std::string_view>(binding->second.plugin_id)
                                                  : std::optional<std::string_view>("core"));
    }
  }
  void visit_states(const std::function<void(const plugins::StateDefinition&)>& visit) const override {
    for (const auto& [id, state] : states) visit(state);
  }
  void visit_node_types(
      const std::function<void(std::string_view, const plugins::RegisteredNodeType&)>& visit) const override {
    for (const auto& [id, node] : node_types) visit(id, node);
  }
  std::vector<std::string> loaded_plugin_ids() const override { return loaded_ids; }
  // Reports the size of loaded, not of loaded_ids, so the two can differ.
  Result<json::Value> plugins_report() const override { return json::Value{{"loaded", loaded.size()}}; }
  std::vector<std::string> disabled_plugins() const override { return disabled; }
  bool has_panel(std::string_view id) const override { return panels.contains(id); }
  json::Value panels_json() const override {
    json::Value all = json::Value::array();
    for (const auto& [id, panel] : panels) all.push_back(panel);
    return all;
  }
  // Works out the new disabled list without changing the registry. With current {"a", "b"},
  // enabling "b" gives disabled {"a"}, one change and restart_required true. Disabling "b" instead
  // gives {"a", "b"} again, with no change and no restart.
  Result<plugins::PluginPlan> plan_plugin_state(std::span<const std::string> current, std::string_view id,
                                                bool enabled) const override {
    if (id == "core") return fail(new_action_error("plugin_plan", "core cannot be disabled"));
    plugins::PluginPlan plan;
    // Copies the list without id, which also drops duplicates of it; id is appended again below
    // only when it is to be disabled, so it occurs at most once.
    for (const std::string& plugin : current)
      if (plugin != id) plan.disabled.push_back(plugin);
    // current lists disabled plugins, so an id that is absent from it counts as enabled, even one
    // that no map knows.
    const bool was_enabled = std::find(current.begin(), current.end(), id) == current.end();
    if (!enabled) plan.disabled.emplace_back(id);
    if (was_enabled != enabled) plan.changes.push_back(plugins::PluginChange{std::string(id), enabled});
    plan.restart_required = !plan.changes.empty();
    return plan;
  }
};

// Runs native handlers as test functions of (session, arguments).
class TestNativeHost : public NativeHost {
 public:
  using Handler = std::function<Result<json::Value>(PaintingSession&, const json::Value&)>;
  std::map<std::string, Handler, std::less<>> handlers;
  // Counts calls of create_instance, so a test can tell whether an instance was reused or made
  // anew.
  int instances_created = 0;

  Result<std::unique_ptr<NativeInstance>> create_instance(NativePlugin&) override {
    ++instances_created;
    return std::unique_ptr<NativeInstance>(std::make_unique<TestInstance>());
  }
  Result<json::Value> invoke(NativeInstance&, std::string_view handler, PaintingSession& session, NativePlugin&,
                             const json::Value& arguments, bool) override {
    // An id without a handler gives the error "native_missing" rather than a crash, so a forgotten
    // registration shows up in the action's answer.
    const auto found = handlers.find(handler);
    if (found == handlers.end()) return fail(new_action_error("native_missing", "no such handler"));
    return found->second(session, arguments);
  }
};

// The built-in actions the tests call, under the ids the built-in
// manifests give them.
inline void add_builtin_actions(TestRegistry& registry) {
  registry.add_builtin("canvas.state", Operation::state);
  registry.add_builtin("canvas.new", Operation::new_);
  registry.add_builtin("canvas.new.plan", Operation::new_plan);
  registry.add_builtin("canvas.info", Operation::document_info);
  registry.add_builtin("canvas.resolution", Operation::document_resolution);
  registry.add_builtin("canvas.pointer", Operation::pointer);
  registry.add_builtin("canvas.stroke", Operation::stroke);
  registry.add_builtin("color.pick", Operation::pick);
  registry.add_builtin("view.set", Operation::view);
  registry.add_builtin("view.mirror", Operation::mirror_view);
  registry.add_builtin("view.mirror_vertical", Operation::mirror_view_vertical);
  registry.add_builtin("events.list", Operation::events);
  registry.add_builtin("plugins.list", Operation::plugins);
  registry.add_builtin("plugins.plan", Operation::plugin_plan);
  registry.add_builtin("document.open", Operation::open);
  registry.add_builtin("document.save", Operation::save);
  registry.add_builtin("history.undo", Operation::undo);
  registry.add_builtin("history.redo", Operation::redo);
  registry.add_builtin("layer.add", Operation::add_layer);
  registry.add_builtin("layer.rename", Operation::rename_layer);
  registry.add_builtin("selection.all", Operation::select_all);
  registry.add_builtin("tool.select", Operation::select_tool);
  registry.add_builtin("brush.set", Operation::parameters);
  registry.add_builtin("canvas.transform", Operation::transform_pixels);
  registry.add_builtin("canvas.transform.plan", Operation::transform_plan);
  registry.add_builtin("canvas.transform.configure", Operation::transform_preview);
  registry.add_builtin("canvas.transform.state", Operation::transform_state);
  registry.add_builtin("canvas.transform.repeat", Operation::transform_repeat);
  registry.add_builtin("canvas.transform.repeat_copy", Operation::transform_repeat_copy);
  registry.add_builtin("canvas.move", Operation::move_pixels);
  registry.add_builtin("canvas.nudge", Operation::nudge);
  registry.add_builtin("layer.arrange", Operation::arrange_layers);
  registry.add_builtin("layer.arrange.plan", Operation::arrange_layers_plan);
  registry.add_builtin("canvas.liquify", Operation::liquify);
  registry.add_builtin("canvas.liquify.plan", Operation::liquify_plan);
  registry.add_builtin("canvas.liquify.preview", Operation::liquify_preview);
  registry.add_builtin("canvas.liquify.open", Operation::liquify_dialog);
  // add_tool names "painting" as owner but does not load that plugin; SessionFixture adds it to
  // the registry itself.
  registry.add_tool("brush", plugins::ToolKind::brush);
  registry.add_tool("eraser", plugins::ToolKind::eraser);
  registry.add_tool("picker", plugins::ToolKind::picker);
}

// The session holds the address of host and is built with that of registry. Both are declared
// before it, so they are destroyed after it; keep that order. A copied fixture would have a
// session still pointing at the first one's host.
struct SessionFixture {
  ScriptedTool tool;
  TestRegistry registry;
  TestNativeHost host;
  PaintingSession session;

  explicit SessionFixture(std::uint64_t width = 64, std::uint64_t height = 64,
                          std::string_view client = headless_client) {
    add_builtin_actions(registry);
    // Comes before the session is made, so the registry already has its tools and their plugin
    // when make_painting_session receives it.
    registry.loaded["painting"] = std::make_shared<LibraryPlugin>(tool.library());
    session = make_painting_session(width, height, client, &registry);
    session.native_host = &host;
  }

  // Returns the whole answer; the action's own result sits under its "result" key, which
  // result_or_fail takes out.
  Result<json::Value> run(std::string id, json::Value args = json::Value::object(),
                          std::optional<std::uint64_t> expected_revision = std::nullopt) {
    return execute_action(session, Action{std::move(id), std::move(args), expected_revision}, false);
  }
};

// The message of a plan's first step that failed.
inline std::string failed_first(std::string message) {
  message.append(" (0 steps completed; sequential actions do not roll back previous steps)");
  return message;
}

// A success becomes the code "(none)" with the answer's JSON as message, so a test that expected a
// refusal fails with the unexpected answer in its output.
inline ActionError error_of(const Result<json::Value>& result) {
  return result.ok() ? ActionError{"(none)", json::to_text(result.value()).value()} : result.error();
}

// The step's result; a failure fails the test.
inline json::Value result_or_fail(const std::string& id, Result<json::Value> answer) {
  // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
  // After a failure the caller goes on with an empty value.
  EXPECT_TRUE(answer.ok()) << id << ": " << error_of(answer).code << ": " << error_of(answer).message;
  return answer.ok() ? std::move(answer).value()["result"] : json::Value();
}

// The error without the executor's "(0 steps completed ...)" tail.
inline ActionError refusal_of(const Result<json::Value>& answer) {
  ActionError error = error_of(answer);
  // Building the tail with failed_first keeps the text in one place, so adding and removing it
  // cannot drift apart.
  const std::string tail = failed_first("");
  if (error.message.size() >= tail.size() && error.message.ends_with(tail))
    error.message.resize(error.message.size() - tail.size());
  return error;
}

}  // namespace tavelu::application::testing

namespace tavelu {
// Readable failures in test output.
inline void PrintTo(const ActionError& error, std::ostream* out) { *out << error.code << ": " << error.message; }
}  // namespace tavelu
