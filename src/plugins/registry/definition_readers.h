#pragma once
// Text readers of the contribution records that manifests and library
// descriptors share. They check the JSON shape and value types only; every
// rule on the values is applied when the contributions are registered.
//
// Each reader takes the reader before the value, reads one value and returns
// false with the fault left in the reader (json/text_reader.h).

#include "common/action.h"
#include "common/json/text_reader.h"
#include "plugins/registry/action_definition.h"
#include "plugins/registry/node_type_definition.h"
#include "plugins/registry/panel_definition.h"
#include "plugins/registry/state_definition.h"
#include "plugins/registry/tool_definition.h"

namespace tavelu::plugins {

bool read_action_definition(json::TextReader& reader, ActionDefinition& out);
bool read_tool_definition(json::TextReader& reader, ToolDefinition& out);
bool read_panel_definition(json::TextReader& reader, PanelDefinition& out);
bool read_state_definition(json::TextReader& reader, StateDefinition& out);
bool read_node_type_definition(json::TextReader& reader, NodeTypeDefinition& out);
// A macro step or a button's request.
bool read_action_request(json::TextReader& reader, Action& out);
// A "pixel_access" value: a name, or {"name":null}.
bool read_pixel_access(json::TextReader& reader, PixelAccess& out);

// A JSON array of one record type, appended to `out`.
template <typename Record, typename ReadRecord>
bool read_record_list(json::TextReader& reader, std::vector<Record>& out, ReadRecord&& read_record) {
  return reader.read_list([&] {
    Record record;
    if (!read_record(reader, record)) return false;
    out.push_back(std::move(record));
    return true;
  });
}

// Plain value types of the records.
bool read_optional_string(json::TextReader& reader, std::optional<std::string>& out);
bool read_optional_value(json::TextReader& reader, std::optional<json::Value>& out);
bool read_u32(json::TextReader& reader, std::uint32_t& out);
bool read_string_list(json::TextReader& reader, std::vector<std::string>& out);

// A JSON object whose every entry is kept, ordered by key; of a repeated key
// the later value stays. read_entry(std::string key) reads the value.
template <typename ReadEntry>
bool read_map(json::TextReader& reader, ReadEntry&& read_entry) {
  json::TextReader::Container container;
  if (!reader.open_object(container, "a map")) return false;
  bool ok = true;
  for (;;) {
    bool present;
    std::string_view key;
    if (!reader.next_key(container, present, key)) return false;
    if (!present) break;
    std::string owned(key);
    if (!reader.read_colon()) return false;
    if (!read_entry(std::move(owned))) {
      ok = false;
      break;
    }
  }
  return reader.close(container, ok);
}

}  // namespace tavelu::plugins
