// The stand-in brush parameter schema of the settings checks must check what
// the catalog's schema of the brush-parameter operation checks.
#include <gtest/gtest.h>

#include "common/operation.h"
#include "configuration/brush_forms_seam.h"
#include "plugins/catalog/builtin_input_schema.h"

namespace tavelu::configuration {
namespace {

// The schema without the keywords that only document it.
json::Value checked_keywords(const json::Value& schema) {
  if (!schema.is_object()) return schema;
  json::Value kept = json::Value::object();
  for (const auto& [key, member] : schema.items()) {
    if (key == "title" || key == "description" || key == "default") continue;
    if (key == "properties") {
      json::Value properties = json::Value::object();
      for (const auto& [name, property] : member.items()) properties[name] = checked_keywords(property);
      kept[key] = std::move(properties);
    } else {
      kept[key] = checked_keywords(member);
    }
  }
  return kept;
}

TEST(BrushSchemaSeam, ChecksWhatTheCatalogChecks) {
  EXPECT_EQ(checked_keywords(brush::brush_parameters_input_schema()),
            checked_keywords(plugins::builtin_input_schema(Operation::parameters)));
}

}  // namespace
}  // namespace tavelu::configuration
