#pragma once
// A session for executor tests: a registry filled by the test, a native host
// whose handlers are test functions, and a tool that paints one square dab
// per sample, so strokes change pixels without the painting library.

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

namespace tavelu::application::testing {

class TestPlugin : public NativePlugin {};
class TestInstance : public NativeInstance {};

class TestRegistry : public SessionRegistry {
 public:
  std::map<std::string, plugins::ActionDefinition, std::less<>> actions;
  std::map<std::string, NativeBinding, std::less<>> bindings;
  std::map<std::string, std::shared_ptr<NativePlugin>, std::less<>> loaded;
  std::map<std::string, plugins::ToolDefinition, std::less<>> tools;
  std::vector<std::string> disabled;

  void add_builtin(const std::string& id, Operation operation) {
    plugins::ActionDefinition definition;
    definition.id = id;
    definition.operation = operation;
    actions[id] = std::move(definition);
  }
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
    bindings[id] = NativeBinding{plugin, id};
    if (!loaded.contains(plugin)) loaded[plugin] = std::make_shared<TestPlugin>();
    return actions[id];
  }
  void add_tool(const std::string& id, plugins::ToolKind kind, json::Value parameters = nullptr) {
    plugins::ToolDefinition tool;
    tool.id = id;
    tool.kind = kind;
    tool.parameters = std::move(parameters);
    tools[id] = std::move(tool);
  }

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
  std::shared_ptr<NativePlugin> find_compositing_plugin() const override { return find_loaded_plugin("compositing"); }
  const plugins::ToolDefinition* find_tool(std::string_view id) const override {
    const auto found = tools.find(id);
    return found != tools.end() ? &found->second : nullptr;
  }
  void visit_actions(const std::function<void(const plugins::ActionDefinition&, std::optional<std::string_view>)>&
                         visit) const override {
    for (const auto& [id, definition] : actions) {
      const auto binding = bindings.find(id);
      visit(definition, binding != bindings.end() ? std::optional<std::string_view>(binding->second.plugin_id)
                                                  : std::optional<std::string_view>("core"));
    }
  }
  Result<json::Value> plugins_report() const override { return json::Value{{"loaded", loaded.size()}}; }
  std::vector<std::string> disabled_plugins() const override { return disabled; }
  Result<plugins::PluginPlan> plan_plugin_state(std::span<const std::string> current, std::string_view id,
                                                bool enabled) const override {
    if (id == "core") return fail(new_action_error("plugin_plan", "core cannot be disabled"));
    plugins::PluginPlan plan;
    for (const std::string& plugin : current)
      if (plugin != id) plan.disabled.push_back(plugin);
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
  int instances_created = 0;

  Result<std::unique_ptr<NativeInstance>> create_instance(NativePlugin&) override {
    ++instances_created;
    return std::unique_ptr<NativeInstance>(std::make_unique<TestInstance>());
  }
  Result<json::Value> invoke(NativeInstance&, std::string_view handler, PaintingSession& session, NativePlugin&,
                             const json::Value& arguments, bool) override {
    const auto found = handlers.find(handler);
    if (found == handlers.end()) return fail(new_action_error("native_missing", "no such handler"));
    return found->second(session, arguments);
  }
};

// Paints a 3 x 3 square of the brush colour (opaque) centred on each sample
// of a brush contact; the eraser clears it. Other tools change nothing.
class DabTool : public ContactRunner {
 public:
  std::vector<Pointer> samples;

  Status run(PaintingSession& session, const Pointer& sample, engine::ToolKind tool) override {
    samples.push_back(sample);
    if (tool != engine::ToolKind::brush && tool != engine::ToolKind::eraser) return {};
    engine::Document& document = session.document;
    const auto cx = static_cast<std::int64_t>(sample.x);
    const auto cy = static_cast<std::int64_t>(sample.y);
    const std::int64_t x0 = std::max<std::int64_t>(cx - 1, 0);
    const std::int64_t y0 = std::max<std::int64_t>(cy - 1, 0);
    const std::int64_t x1 = std::min<std::int64_t>(cx + 2, static_cast<std::int64_t>(document.width));
    const std::int64_t y1 = std::min<std::int64_t>(cy + 2, static_cast<std::int64_t>(document.height));
    if (x1 <= x0 || y1 <= y0) return {};
    auto rgb = parse_hex_rgb(session.parameters.color);
    const std::uint32_t pixel = tool == engine::ToolKind::eraser ? 0u : 0xFF000000u | (rgb.ok() ? *rgb : 0u);
    const engine::PixelRegion region{static_cast<std::uint64_t>(x0), static_cast<std::uint64_t>(y0),
                                     static_cast<std::uint64_t>(x1 - x0), static_cast<std::uint64_t>(y1 - y0)};
    std::vector<std::uint32_t> source(region.w * region.h, pixel);
    engine::write_layer_pixels(document, document.layers.active, region, source);
    return {};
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
  registry.add_tool("brush", plugins::ToolKind::brush);
  registry.add_tool("eraser", plugins::ToolKind::eraser);
  registry.add_tool("picker", plugins::ToolKind::picker);
}

struct SessionFixture {
  TestRegistry registry;
  TestNativeHost host;
  DabTool tool;
  PaintingSession session;

  explicit SessionFixture(std::uint64_t width = 64, std::uint64_t height = 64,
                          std::string_view client = headless_client) {
    add_builtin_actions(registry);
    session = make_painting_session(width, height, client, &registry);
    session.native_host = &host;
    session.contact_runner = &tool;
  }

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

inline ActionError error_of(const Result<json::Value>& result) {
  return result.ok() ? ActionError{"(none)", json::to_text(result.value()).value()} : result.error();
}

}  // namespace tavelu::application::testing

namespace tavelu {
// Readable failures in test output.
inline void PrintTo(const ActionError& error, std::ostream* out) { *out << error.code << ": " << error.message; }
}  // namespace tavelu
