/*
 * Turns each declaration text into its record through the same JSON form reader, handing a parse
 * error back to the caller.
 */
#include "plugins/registry/manifest_reader.h"

#include "plugins/registry/definition_forms.h"

namespace tavelu::plugins {

Result<Manifest, json::Error> parse_manifest(std::string_view text) { return json::form_from_text<Manifest>(text); }

Result<Contributions, json::Error> parse_plugin_descriptor(std::string_view bytes) {
  return json::form_from_text<Contributions>(bytes);
}

}  // namespace tavelu::plugins
