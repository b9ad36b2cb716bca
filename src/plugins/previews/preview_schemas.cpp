/*
 * Builds JSON argument schemas for colour previews and colour dialogs. The preview forms go
 * through one shared helper that puts a parameters schema beside the document identity, document
 * revision and layer id. The dialog forms bypass it and wrap the parameters alone, since they
 * address no layer.
 */
#include "plugins/previews/preview_schemas.h"

#include <string>
#include <utility>

#include "common/json_schema.h"
#include "plugins/adjustments/parameter_schemas.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

Value preview_schema(const char* member, Value parameters) {
  Value properties = schema::properties({
      {"document_identity", schema::document_identity()},
      {"document_revision", schema::document_revision()},
      {"layer_id", schema::identity()},
  });
  properties[member] = std::move(parameters);
  Value result = schema::object(std::move(properties), {"document_identity", "document_revision", "layer_id"});
  // The member's name varies by preview, so it joins the three fixed names here, which makes four
  // required entries.
  result["required"].push_back(member);
  return result;
}

}  // namespace

Value hsl_preview_schema() { return preview_schema("hsl", hsl_parameters_schema()); }

Value tonal_preview_schema() { return preview_schema("parameters", tonal_parameters_schema()); }

Value grayscale_preview_schema() { return preview_schema("parameters", grayscale_parameters_schema()); }

Value quantization_preview_schema(bool posterize, bool dialog) {
  if (dialog)
    return schema::object_without_required(
        schema::properties({{"parameters", quantization_preview_parameters_schema(posterize, false)}}));
  return preview_schema("parameters", quantization_preview_parameters_schema(posterize, true));
}

Value colour_dialog_schema(Value parameters) {
  // Removes just the outermost list; a "required" inside a nested schema stays.
  parameters.erase("required");
  return schema::object_without_required(schema::properties({{"parameters", std::move(parameters)}}));
}

}  // namespace tavelu::plugins
