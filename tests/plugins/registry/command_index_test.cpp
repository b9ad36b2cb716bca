/*
 * Fills a registry with hand-made actions, has rebuild_registry_command_index derive a run class
 * for their ids, and compares the resulting command_index with the expected classes. Small helpers
 * build the kinds of action involved: a built-in operation, a native handler, and a macro whose
 * steps name other actions by id. Because steps are names, a macro may be stored before its
 * target, but the rebuild has to come after the last change to the actions.
 */
#include "plugins/registry/command_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelu::plugins {
namespace {

using Class = ActionRunClass;

ActionDefinition operation_action(Operation operation) {
  ActionDefinition action;
  action.operation = operation;
  return action;
}

// No library is loaded in these tests, so the handler name is never resolved; the native cases
// differ by the two flags alone.
ActionDefinition native_action(bool read_only, bool requires_idle) {
  ActionDefinition action;
  action.native = "handler";
  action.read_only = read_only;
  action.requires_idle = requires_idle;
  return action;
}

ActionDefinition macro(std::vector<std::string> steps) {
  ActionDefinition action;
  for (std::string& step : steps) action.steps.push_back(Action{std::move(step), json::Value::object(), {}});
  return action;
}

std::vector<std::string> repeated(const std::string& id, std::size_t count) { return std::vector<std::string>(count, id); }

// A chain of macros chain<prefix>1 -> chain<prefix>2 -> ... -> one operation.
void add_chain(PluginRegistry& registry, const std::string& prefix, int length) {
  // With length 3 and prefix "c." this stores c.1 -> c.2, c.2 -> c.3 and c.3 -> layer.add, so
  // length counts the macros, not the final operation. layer.add must be in the same registry, or
  // the chain ends in an unknown id.
  for (int i = 1; i <= length; ++i)
    registry.actions[prefix + std::to_string(i)] =
        macro({i == length ? std::string("layer.add") : prefix + std::to_string(i + 1)});
}

TEST(CommandIndex, ClassifiesEveryActionByItsFirstPartThatIsNotReadOnly) {
  PluginRegistry registry;
  auto& actions = registry.actions;
  actions["layer.query"] = operation_action(Operation::layer_query);
  actions["selection.all"] = operation_action(Operation::select_all);
  actions["history.undo"] = operation_action(Operation::undo);
  actions["layer.add"] = operation_action(Operation::add_layer);
  actions["view.set"] = operation_action(Operation::view);
  // Sets both flags to show that read_only wins over requires_idle.
  actions["native.query"] = native_action(true, true);
  actions["native.busy"] = native_action(false, true);
  actions["native.free"] = native_action(false, false);
  actions["nothing"] = ActionDefinition{};
  actions["m.read_then_select"] = macro({"layer.query", "selection.all"});
  // The query is passed over and undo decides, giving unrestricted; the later layer.add, which
  // alone would require idle, no longer counts.
  actions["m.read_then_undo"] = macro({"layer.query", "history.undo", "layer.add"});
  actions["m.reads"] = macro({"layer.query", "native.query"});
  actions["m.self"] = macro({"m.self"});
  actions["m.ping"] = macro({"m.pong"});
  actions["m.pong"] = macro({"m.ping"});
  actions["m.unknown"] = macro({"layer.query", "no.such.action"});
  actions["m.256"] = macro(repeated("layer.add", 256));
  actions["m.257"] = macro(repeated("layer.add", 257));
  // 256 operations, then a step that expands to none: a 257th position.
  std::vector<std::string> with_empty = repeated("layer.add", 256);
  with_empty.push_back("nothing");
  actions["m.256_and_empty"] = macro(with_empty);
  actions["m.200"] = macro(repeated("layer.add", 200));
  // Each half is valid alone, but the limit holds for the expanded sequence: 200 + 200 = 400
  // positions.
  actions["m.twice_200"] = macro({"m.200", "m.200"});
  // 246 operations and a nested ten: 256 in all, the last at position 255.
  actions["m.10"] = macro(repeated("layer.add", 10));
  std::vector<std::string> to_256 = repeated("layer.add", 246);
  to_256.push_back("m.10");
  actions["m.246_and_10"] = macro(to_256);
  add_chain(registry, "chain8.", 8);
  // chain9.1 nests nine macros and is invalid; chain9.2, entered one link later, nests eight and
  // is accepted like chain8.1.
  add_chain(registry, "chain9.", 9);
  rebuild_registry_command_index(registry);

  const std::vector<std::pair<std::string, Class>> expected = {
      {"layer.query", Class::read_only},       {"selection.all", Class::requires_idle},
      {"history.undo", Class::unrestricted},   {"layer.add", Class::requires_idle},
      {"view.set", Class::unrestricted},       {"native.query", Class::read_only},
      {"native.busy", Class::requires_idle},   {"native.free", Class::unrestricted},
      {"nothing", Class::read_only},           {"m.read_then_select", Class::requires_idle},
      {"m.read_then_undo", Class::unrestricted}, {"m.reads", Class::read_only},
      {"m.self", Class::invalid},              {"m.ping", Class::invalid},
      {"m.pong", Class::invalid},              {"m.unknown", Class::invalid},
      {"m.256", Class::requires_idle},         {"m.257", Class::invalid},
      {"m.256_and_empty", Class::invalid},     {"m.twice_200", Class::invalid},
      {"m.246_and_10", Class::requires_idle},  {"chain8.1", Class::requires_idle},
      {"chain9.1", Class::invalid},            {"chain9.2", Class::requires_idle},
  };
  for (const auto& [id, run_class] : expected) {
    ASSERT_TRUE(registry.command_index.contains(id)) << id;
    EXPECT_EQ(registry.command_index.at(id), run_class) << id;
  }
  // Invalid actions keep an entry too, and the rebuild adds no id that is not an action.
  EXPECT_EQ(registry.command_index.size(), registry.actions.size());
}

TEST(CommandIndex, ARebuildReplacesTheOldIndex) {
  PluginRegistry registry;
  registry.actions["a"] = operation_action(Operation::undo);
  rebuild_registry_command_index(registry);
  registry.actions.erase("a");
  // The target has just been erased, so a leftover entry for "a" would show up either as an extra
  // key or as a valid class for "b".
  registry.actions["b"] = macro({"a"});
  rebuild_registry_command_index(registry);
  EXPECT_EQ(registry.command_index, (IdMap<ActionRunClass>{{"b", Class::invalid}}));
}

}  // namespace
}  // namespace tavelu::plugins
