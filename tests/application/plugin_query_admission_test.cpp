// What a native plugin may run through its host's query: read-only
// actions, its own native actions and document edits an atomic group could
// roll back; never files, settings, windows or the clipboard.

#include "application/session/plugin_query_admission.h"

#include <gtest/gtest.h>

#include "automation_fixture.h"

namespace tavelu::application::testing {
namespace {

TEST(PluginQueryAdmission, ThePluginsReach) {
  AutomationFixture fixture;
  fixture.registry.add_native("asker.own", "asker");
  // Both paint and export belong to a foreign plugin; this flag alone makes other.paint an edit
  // that asker may run, while other.export stays refused.
  fixture.registry.add_native("other.paint", "other").document_atomic = true;
  fixture.registry.add_native("other.export", "other");
  fixture.registry.add_builtin("document.export", Operation::export_);
  fixture.registry.add_macro("asker.save.macro", {Action{"document.save", json::Value{{"path", "x.tvl"}}, std::nullopt}});
  // The native actions get a working handler, including the one that must be refused, so a refusal
  // cannot be mistaken for a missing handler.
  for (const char* id : {"asker.own", "other.paint", "other.export"})
    fixture.host.handlers[id] = [](PaintingSession&, const json::Value&) -> Result<json::Value> {
      return json::Value{{"done", true}};
    };
  const auto refusal = [](std::string action) {
    return ActionError{"plugin_permission",
                       action + " cannot be run through the host by plugin asker; plugins run read-only actions, "
                                "their own native actions and document edits"};
  };
  struct Case {
    const char* action;
    json::Value args;
    bool allowed;
  };
  // The id prefix grants nothing: asker.save.macro starts with the plugin's own name, yet it is
  // judged by the document.save it expands to.
  const std::vector<Case> cases = {
      {"canvas.state", json::Value::object(), true},
      {"asker.own", json::Value::object(), true},
      {"other.paint", json::Value::object(), true},
      {"view.set", json::Value{{"zoom", 2}}, true},
      {"view.mirror", json::Value::object(), false},
      {"canvas.stroke", json::Value{{"points", json::Value::array({json::Value{{"x", 1}, {"y", 1}}})}}, true},
      {"other.export", json::Value::object(), false},
      {"document.save", json::Value{{"path", "x.tvl"}}, false},
      {"document.export", json::Value{{"path", "x.png"}}, false},
      {"settings.update", json::Value{{"path", "settings.json"}}, false},
      {"asker.save.macro", json::Value::object(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // The plugin id marks the run as coming from that plugin's query. It is reset right after the
    // run, so the next case starts without it.
    fixture.session.query_plugin = "asker";
    const auto outcome = fixture.run(c.action, c.args);
    fixture.session.query_plugin.reset();
    if (c.allowed) {
      EXPECT_TRUE(outcome.ok()) << outcome.error().message;
    } else {
      ASSERT_FALSE(outcome.ok());
      // A refused macro is reported under the step that caused it, so the expected text names
      // document.save here and the called action in the other cases.
      const std::string leaf = std::string(c.action) == "asker.save.macro" ? "document.save" : c.action;
      EXPECT_EQ(outcome.error(), refusal(leaf));
    }
  }
  // A pipeline is allowed, and a file writer among its steps refuses the
  // whole pipeline before its first step runs.
  const std::uint64_t entries = fixture.session.document.history.undo.count;
  fixture.session.query_plugin = "asker";
  const auto pipeline = fixture.run(
      "pipeline.run", parse_json(R"({"steps": [{"id": "a", "action": "canvas.stroke", "args": {"points": [{"x": 2, "y": 2}]}},
                                              {"id": "b", "action": "document.save", "args": {"path": "x.tvl"}}]})"));
  fixture.session.query_plugin.reset();
  ASSERT_FALSE(pipeline.ok());
  // The stroke in step a is allowed by itself, as the table shows. The refusal still comes back
  // wrapped as a failed first action, and the unchanged undo count proves that the stroke was not
  // drawn.
  EXPECT_EQ(pipeline.error(), (ActionError{"plugin_permission", failed_first(refusal("document.save").message)}));
  EXPECT_EQ(fixture.session.document.history.undo.count, entries);
}

}  // namespace
}  // namespace tavelu::application::testing
