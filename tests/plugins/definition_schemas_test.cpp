// Each schema builder's output against a text written apart from the builders
// (schemas/schema_reference.py), byte for byte, and the stripping rule on the
// shapes that matter.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "common/json/json.h"
#include "common/operation.h"
#include "plugins/adjustments/adjustment_schemas.h"
#include "plugins/adjustments/parameter_schemas.h"
#include "plugins/brush_presets/brush_preset_schemas.h"
#include "plugins/catalog/brush_schemas.h"
#include "plugins/catalog/canvas_size_schemas.h"
#include "plugins/catalog/histogram_schema.h"
#include "plugins/catalog/layer_list_schemas.h"
#include "plugins/catalog/state_output_schemas.h"
#include "plugins/compositing/graph_schemas.h"
#include "plugins/export/output_size_schema.h"
#include "plugins/groups/group_schemas.h"
#include "plugins/layer_batch/layer_batch_schemas.h"
#include "plugins/liquify/liquify_schemas.h"
#include "plugins/previews/preview_schemas.h"
#include "plugins/raster_masks/raster_mask_schemas.h"

namespace tavelu::plugins {
namespace {

using json::Value;

// "name" or "name argument..." as the reference file labels its calls.
Value build(const std::string& label) {
  // The split is at the first space, so an argument keeps any later spaces. A label with no space
  // leaves `space` at npos, and substr then takes the whole label as the name.
  const auto space = label.find(' ');
  const std::string name = label.substr(0, space);
  // The npos case needs its own branch: npos + 1 wraps to 0, and substr(0) would hand the whole
  // label back as its own argument.
  const std::string argument = space == std::string::npos ? "" : label.substr(space + 1);
  // The name is looked up when a chosen builder calls this, so a label whose argument is no
  // operation name does not reach the dereference.
  auto operation = [&] { return *operation_from_name(argument); };
  // A plain substring search: with "posterize=true require=false" the first flag reads true and
  // the second false. A key that is absent also reads false.
  auto flag = [&](const std::string& key) { return argument.find(key + "=true") != std::string::npos; };
  // strip_required_from_schema edits its argument in place, so the lambda takes the schema by
  // value and hands the edited copy back as a builder result.
  auto stripped = [](Value schema) {
    strip_required_from_schema(schema);
    return schema;
  };
  // The table is rebuilt on each call because its lambdas capture this call's `argument` and
  // helpers by reference; it must not outlive the call. Filling it runs no builder, as the entries
  // are stored as callables.
  const std::map<std::string, std::function<Value()>> builders = {
      {"hsl_parameters_schema", hsl_parameters_schema},
      {"tonal_parameters_schema", tonal_parameters_schema},
      {"grayscale_parameters_schema", grayscale_parameters_schema},
      {"quantization_preview_parameters_schema",
       [&] { return quantization_preview_parameters_schema(flag("posterize"), flag("require")); }},
      {"quantization_schema", quantization_schema},
      {"levels_range_schema", levels_range_schema},
      {"levels_channels_schema", levels_channels_schema},
      {"curve_schema", curve_schema},
      {"curves_schema", curves_schema},
      {"filter_kind_names_json", filter_kind_names_json},
      {"strip_required_from_schema",
       [&] { return stripped(argument == "curves_schema" ? curves_schema() : levels_channels_schema()); }},
      {"workflow_schema", workflow_schema},
      {"graph_schema", graph_schema},
      {"blend_mode_names_json", blend_mode_names_json},
      {"hsl_preview_schema", hsl_preview_schema},
      {"tonal_preview_schema", tonal_preview_schema},
      {"grayscale_preview_schema", grayscale_preview_schema},
      {"quantization_preview_schema", [&] { return quantization_preview_schema(flag("posterize"), flag("dialog")); }},
      {"liquify_dialog_schema", liquify_dialog_schema},
      {"liquify_request_schema", liquify_request_schema},
      {"brush_preset_parameters_schema", brush_preset_parameters_schema},
      {"brush_presets_schema", [&] { return brush_presets_schema(operation()); }},
      {"adjustments_schema", [&] { return adjustments_schema(operation()); }},
      {"raster_masks_schema", [&] { return raster_masks_schema(operation()); }},
      {"groups_schema", [&] { return groups_schema(operation()); }},
      {"layer_query_filter_schema", layer_query_filter_schema},
      {"layer_batch_schema", layer_batch_schema},
      {"batch_action_args_schema",
       [&] { return batch_action_args_schema(json::parse(argument).value().get<std::string>()); }},
      {"output_size_schema", [&] { return output_size_schema(flag("for_export")); }},
      {"histogram_query_schema", histogram_query_schema},
      {"arrange_layers_schema", arrange_layers_schema},
      {"merge_layers_schema", [&] { return merge_layers_schema(operation()); }},
      {"movement_layer_ids_schema", movement_layer_ids_schema},
      {"new_document_schema", new_document_schema},
      {"image_size_schema", image_size_schema},
      {"canvas_geometry_plan_schema", canvas_geometry_plan_schema},
      {"brush_angle_adjust_schema", brush_angle_adjust_schema},
      {"brush_variation_schema", brush_variation_schema},
      {"pressure_curve_schema", pressure_curve_schema},
      {"build_state_output_schemas", [&] { return build_state_output_schemas(argument); }},
  };
  const auto found = builders.find(name);
  // An unknown name is recorded as a failure and a default value goes back, so the caller can go
  // on to the remaining reference lines. A fatal ASSERT could not stand here, since it needs a
  // function returning void.
  if (found == builders.end()) {
    ADD_FAILURE() << "no builder for " << label;
    return Value();
  }
  return found->second();
}

// Each line of the reference file is a label, a tab and the expected text. The comparison is of
// whole strings, so key order and number formatting count as well as content.
TEST(DefinitionSchemas, BuilderOutputMatchesReference) {
  std::ifstream file(std::string(TAVELU_SOURCE_DIR) + "/tests/plugins/schemas/definition_schemas.txt");
  // Without this stop a missing file would give a loop of zero rounds and no mismatch to report.
  ASSERT_TRUE(file) << "missing definition_schemas.txt";
  std::string line;
  int calls = 0;
  while (std::getline(file, line)) {
    ++calls;
    const auto tab = line.find('\t');
    // A line without a tab ends the test, so the file can hold no blank lines or remarks.
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string label = line.substr(0, tab);
    // Only the first tab separates; later ones belong to the expected text. EXPECT lets one run
    // list every builder that differs.
    EXPECT_EQ(json::to_text(build(label)).value(), line.substr(tab + 1)) << label;
  }
  // An existing but empty file would otherwise pass.
  EXPECT_GT(calls, 0);
}

// A node loses its "required" when its "type" is the exact string "object"; the walk then goes on
// into the values of "properties", provided that is itself an object. Array items and top-level
// arrays are not entered. In the nested case the three levels lose ["a"], ["b"] and ["c"] in turn.
TEST(DefinitionSchemas, StrippingTouchesOnlyObjectSchemasAndTheirProperties) {
  struct Case {
    const char* name;
    const char* schema;
    const char* stripped;
  };
  // The expected texts list their keys alphabetically, as to_text writes them, so they differ in
  // order from the inputs even where nothing is stripped.
  const Case cases[] = {
      {"array schema keeps its required", R"({"type":"array","required":["a"]})",
       R"({"required":["a"],"type":"array"})"},
      {"type list does not count", R"({"type":["object","null"],"required":["a"]})",
       R"({"required":["a"],"type":["object","null"]})"},
      {"no type", R"({"required":["a"],"properties":{"a":{"type":"object","required":["b"]}}})",
       R"({"properties":{"a":{"required":["b"],"type":"object"}},"required":["a"]})"},
      {"object without properties loses only required", R"({"type":"object","required":["a"]})",
       R"({"type":"object"})"},
      {"items keep their required",
       R"({"type":"object","properties":{"p":{"type":"array","items":{"type":"object","required":["x"]}}}})",
       R"({"properties":{"p":{"items":{"required":["x"],"type":"object"},"type":"array"}},"type":"object"})"},
      {"nested objects through properties",
       R"({"type":"object","required":["a"],"properties":{"a":{"type":"object","required":["b"],"properties":{"b":{"type":"object","required":["c"]}}}}})",
       R"({"properties":{"a":{"properties":{"b":{"type":"object"}},"type":"object"}},"type":"object"})"},
      {"properties that are no object", R"({"type":"object","required":[],"properties":[{"type":"object","required":["a"]}]})",
       R"({"properties":[{"required":["a"],"type":"object"}],"type":"object"})"},
      {"string", R"("object")", R"("object")"},
      {"number", "3", "3"},
      {"array", R"([{"type":"object","required":["a"]}])", R"([{"required":["a"],"type":"object"}])"},
  };
  for (const Case& c : cases) {
    // Each case is parsed afresh because the stripping changes the value in place.
    Value schema = json::parse(c.schema).value();
    strip_required_from_schema(schema);
    EXPECT_EQ(json::to_text(schema).value(), c.stripped) << c.name;
  }
}

}  // namespace
}  // namespace tavelu::plugins
