// The route table: every operation reaches its handler or the one answer of
// operations not built yet.

#include <gtest/gtest.h>

#include <string>

#include "application/session/dispatcher.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

// An operation with a handler never gives the refusal of operations not
// built yet; one without gives exactly that refusal.
TEST(DispatcherRoutes, EveryOperationReachesItsHandlerOrTheOneRefusal) {
  for (std::uint32_t code = 0; code < operation_count; ++code) {
    const Operation operation = *operation_from_code(code);
    const std::string name(operation_name(operation));
    SCOPED_TRACE(name);
    testing::SessionFixture fixture;
    const auto answer = dispatch_builtin_operation(fixture.session, operation, json::Value::object());
    const ActionError refusal{"not_implemented", "Operation " + name + " is not implemented yet"};
    if (operation_has_handler(operation)) {
      EXPECT_NE(testing::error_of(answer), refusal);
    } else {
      EXPECT_EQ(testing::error_of(answer), refusal);
    }
  }
}

// The operations of the landed families are routed.
TEST(DispatcherRoutes, BuiltFamiliesAreRouted) {
  for (const std::string_view name :
       {"state", "plugins", "plugin_plan", "events", "new", "new_plan", "document_info", "document_resolution",
        "open", "save", "undo", "redo", "select_tool", "parameters", "pointer", "stroke", "pick", "view",
        "mirror_view", "mirror_view_vertical", "add_layer", "layer_find", "layer_rename_focus", "rename_layer",
        "duplicate_layer", "move_layer", "delete_layer", "merge_down", "merge_visible", "flatten_image",
        "stamp_visible", "select_layer", "layer_properties", "layer_selection", "clear_layer", "merge_layers",
        "merge_selected_layers", "merge_selected_layers_plan", "open_selected_merge", "layer_query",
        "layer_links_query", "layer_links"}) {
    SCOPED_TRACE(name);
    const auto operation = operation_from_name(name);
    ASSERT_TRUE(operation.has_value());
    EXPECT_TRUE(operation_has_handler(*operation));
  }
}

}  // namespace
}  // namespace tavelu::application
