// The route table: every operation reaches its handler or the one answer of
// operations not built yet.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "application/session/dispatcher.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

// The operations answered inline by the document lifecycle, painting and
// view Parts and by the dispatcher's own queries.
constexpr std::array<std::string_view, 20> inline_operations = {
    "state",  "plugins", "plugin_plan", "events",      "new",        "new_plan", "document_info",
    "document_resolution", "open",    "save",        "undo",       "redo",     "select_tool",
    "parameters", "pointer", "stroke",   "pick",       "view",       "mirror_view", "mirror_view_vertical"};

TEST(DispatcherRoutes, EveryOperationReachesItsHandlerOrTheOneRefusal) {
  int routed = 0;
  for (std::uint32_t code = 0; code < operation_count; ++code) {
    const Operation operation = *operation_from_code(code);
    const std::string name(operation_name(operation));
    SCOPED_TRACE(name);
    testing::SessionFixture fixture;
    const auto answer = dispatch_builtin_operation(fixture.session, operation, json::Value::object());
    const ActionError refusal{"not_implemented", "Operation " + name + " is not implemented yet"};
    const bool has_handler =
        std::find(inline_operations.begin(), inline_operations.end(), name) != inline_operations.end();
    EXPECT_EQ(operation_has_handler(operation), has_handler);
    if (has_handler) {
      ++routed;
      EXPECT_NE(testing::error_of(answer), refusal);
    } else {
      EXPECT_EQ(testing::error_of(answer), refusal);
    }
  }
  EXPECT_EQ(routed, 20);
}

}  // namespace
}  // namespace tavelu::application
