#include "plugins/registry/manifest_reader.h"

#include <array>

#include "common/json/record.h"
#include "common/json/text_reader.h"
#include "plugins/registry/definition_readers.h"

namespace tavelu::plugins {

namespace {

using json::FieldRule;
using json::RecordShape;
using json::TextReader;
using json::UnknownKeys;

constexpr FieldRule req = FieldRule::required;
constexpr FieldRule def = FieldRule::defaulted;

constexpr std::array<std::string_view, 17> manifest_fields = {
    "api_version", "id",       "name",     "version", "description", "author",        "min_host_version",
    "locales",     "enabled",  "requires", "library", "tools",       "actions",       "action_access",
    "panels",      "states",   "nodes"};
constexpr std::array<FieldRule, 17> manifest_rules = {req, req, req, def, def, def, def, def, def,
                                                      def, def, def, def, def, def, def, def};
constexpr RecordShape manifest_shape{"Manifest", manifest_fields, manifest_rules, UnknownKeys::refuse};

constexpr std::array<std::string_view, 6> descriptor_fields = {"id", "actions", "tools", "panels", "states",
                                                               "nodes"};
constexpr std::array<FieldRule, 6> descriptor_rules = {req, def, def, def, def, def};
constexpr RecordShape descriptor_shape{"Contributions", descriptor_fields, descriptor_rules, UnknownKeys::refuse};

bool read_manifest(TextReader& reader, Manifest& out) {
  return reader.read_record(manifest_shape, [&](size_t field) {
    switch (field) {
      case 0: return read_u32(reader, out.api_version);
      case 1: return reader.read_string(out.id);
      case 2: return reader.read_string(out.name);
      case 3: return read_optional_string(reader, out.version);
      case 4: return reader.read_string(out.description);
      case 5: return read_optional_string(reader, out.author);
      case 6: return read_optional_string(reader, out.min_host_version);
      case 7:
        return read_map(reader, [&](std::string key) {
          std::string path;
          if (!reader.read_string(path)) return false;
          out.locales.insert_or_assign(std::move(key), std::move(path));
          return true;
        });
      case 8: return reader.read_bool(out.enabled);
      case 9: return read_string_list(reader, out.requires_);
      case 10: return read_optional_string(reader, out.library);
      case 11: return read_record_list(reader, out.tools, read_tool_definition);
      case 12: return read_record_list(reader, out.actions, read_action_definition);
      case 13:
        return read_map(reader, [&](std::string key) {
          PixelAccess access;
          if (!read_pixel_access(reader, access)) return false;
          out.action_access.insert_or_assign(std::move(key), access);
          return true;
        });
      case 14: return read_record_list(reader, out.panels, read_panel_definition);
      case 15: return read_record_list(reader, out.states, read_state_definition);
      default: return read_record_list(reader, out.nodes, read_node_type_definition);
    }
  });
}

bool read_contributions(TextReader& reader, Contributions& out) {
  return reader.read_record(descriptor_shape, [&](size_t field) {
    switch (field) {
      case 0: return reader.read_string(out.id);
      case 1: return read_record_list(reader, out.actions, read_action_definition);
      case 2: return read_record_list(reader, out.tools, read_tool_definition);
      case 3: return read_record_list(reader, out.panels, read_panel_definition);
      case 4: return read_record_list(reader, out.states, read_state_definition);
      default: return read_record_list(reader, out.nodes, read_node_type_definition);
    }
  });
}

template <typename Record, typename Read>
Result<Record, json::Error> read_whole(std::string_view text, Read&& read) {
  TextReader reader(text);
  Record record;
  if (!read(reader, record) || !reader.finish()) return fail(reader.take_error());
  return record;
}

}  // namespace

Result<Manifest, json::Error> parse_manifest(std::string_view text) {
  return read_whole<Manifest>(text, read_manifest);
}

Result<Contributions, json::Error> parse_plugin_descriptor(std::string_view bytes) {
  return read_whole<Contributions>(bytes, read_contributions);
}

}  // namespace tavelu::plugins
