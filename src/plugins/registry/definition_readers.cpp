/*
 * Reads actions, tools, panels, states and node types straight from JSON text into their structs.
 * Each record has a RecordShape made of parallel key and rule arrays, and read_record hands its
 * callback a key's position in that table, on which a switch picks the member to fill. Table order
 * and case numbers therefore form one contract and must be changed together. Bindings take a
 * longer path, since their tag may come last: read_binding collects the entries, then
 * read_binding_variant checks them against the chosen kind. A reader that fails may leave its
 * record partly filled, so callers should drop the record on false.
 */
#include "plugins/registry/definition_readers.h"

#include <array>
#include <span>
#include <utility>

#include "common/json/record.h"

namespace tavelu::plugins {

namespace {

using json::FieldRule;
using json::RecordShape;
using json::TextReader;
using json::UnknownKeys;
using json::Value;

// Short names keep each rule array on one line, where it can be checked against its key array.
constexpr FieldRule req = FieldRule::required;
constexpr FieldRule def = FieldRule::defaulted;

// Positions matter: "steps" stands at 4 and is read by case 4 of read_action_definition. A key
// inserted in the middle shifts all the later cases, and the compiler does not notice.
constexpr std::array<std::string_view, 11> definition_fields = {
    "id",       "title",     "operation",       "native",        "steps",        "input_schema",
    "read_only", "document_atomic", "requires_idle", "pixel_access", "output_schema"};
// One rule for each key, in the same order. The first two, for "id" and "title", are the required
// ones.
constexpr std::array<FieldRule, 11> definition_rules = {req, req, def, def, def, def, def, def, def, def, def};
constexpr RecordShape definition_shape{"ActionDefinition", definition_fields, definition_rules, UnknownKeys::refuse};

constexpr std::array<std::string_view, 7> tool_fields = {"id", "title", "kind", "preset", "icon", "native",
                                                         "parameters"};
// The third rule is required as well, since a tool must state its "kind".
constexpr std::array<FieldRule, 7> tool_rules = {req, req, req, def, def, def, def};
constexpr RecordShape tool_shape{"ToolDefinition", tool_fields, tool_rules, UnknownKeys::refuse};

constexpr std::array<std::string_view, 4> panel_fields = {"id", "title", "builtin", "buttons"};
constexpr std::array<FieldRule, 4> panel_rules = {req, req, def, def};
constexpr RecordShape panel_shape{"PanelDefinition", panel_fields, panel_rules, UnknownKeys::refuse};

constexpr std::array<std::string_view, 2> button_fields = {"title", "action"};
// A button has no optional part: both its title and its request must be present.
constexpr std::array<FieldRule, 2> button_rules = {req, req};
constexpr RecordShape button_shape{"PanelButton", button_fields, button_rules, UnknownKeys::refuse};

constexpr std::array<std::string_view, 5> state_fields = {"id", "title", "action", "args", "output_schema"};
// Only "args", at position 3, may be left out; "output_schema" after it is required again.
constexpr std::array<FieldRule, 5> state_rules = {req, req, req, def, req};
constexpr RecordShape state_shape{"StateDefinition", state_fields, state_rules, UnknownKeys::refuse};

constexpr std::array<std::string_view, 6> node_fields = {"id",       "title",    "category",
                                                         "binding", "defaults", "parameters_schema"};
// "binding", at position 3, is required although "category" before it is not.
constexpr std::array<FieldRule, 6> node_rules = {req, req, def, req, def, def};
constexpr RecordShape node_shape{"Definition", node_fields, node_rules, UnknownKeys::refuse};

// The keys of each binding variant, in binding_kind_names order, and the
// variant's name in its positional expectation.
constexpr std::array<std::string_view, 1> action_binding_fields = {"action"};
constexpr std::array<std::string_view, 1> state_binding_fields = {"resource"};
constexpr std::array<std::string_view, 2> image_binding_fields = {"operation", "defaults"};
// The spans point at the arrays above, which live as long as the program. The row number is the
// kind's index, so a new kind needs a row here, one in binding_expectations and a case in
// read_binding_variant.
constexpr std::array<std::span<const std::string_view>, 3> binding_fields = {
    action_binding_fields, state_binding_fields, image_binding_fields};
// The counts leave out the tag: an image binding in array form has three elements, of which two
// belong to the variant.
constexpr std::array<std::string_view, 3> binding_expectations = {
    "struct variant Binding::Action with 1 element", "struct variant Binding::State with 1 element",
    "struct variant Binding::Image with 2 elements"};
constexpr std::string_view binding_expectation = "internally tagged enum Binding";

bool read_bool_field(TextReader& reader, bool& out) { return reader.read_bool(out); }

// Null is tested first. When the value is not null it is still unread, and read_variant takes it
// as a name.
bool read_optional_operation(TextReader& reader, std::optional<Operation>& out) {
  bool is_null;
  if (!reader.read_null(is_null)) return false;
  if (is_null) {
    out.reset();
    return true;
  }
  size_t index;
  if (!reader.read_variant(index, operation_names())) return false;
  // The position in operation_names() is passed on as the operation's code, so that table has to
  // follow the order of the codes.
  out = operation_from_code(static_cast<std::uint32_t>(index));
  return true;
}

bool read_optional_pixel_access(TextReader& reader, std::optional<PixelAccess>& out) {
  bool is_null;
  if (!reader.read_null(is_null)) return false;
  if (is_null) {
    out.reset();
    return true;
  }
  // Read into a local, so that a failure does not leave a half-read value in the optional.
  PixelAccess access;
  if (!read_pixel_access(reader, access)) return false;
  out = access;
  return true;
}

bool read_optional_u32(TextReader& reader, std::optional<std::uint32_t>& out) {
  bool is_null;
  if (!reader.read_null(is_null)) return false;
  if (is_null) {
    out.reset();
    return true;
  }
  std::uint32_t value;
  if (!read_u32(reader, value)) return false;
  out = value;
  return true;
}

// The variant's fields from the entries kept beside the tag, in text order.
// The binding's text has been read by now, so faults are left unpositioned for
// the enclosing record to place.
bool read_binding_variant(TextReader& reader, size_t kind, bool keyed,
                          std::vector<std::pair<std::string, Value>>& entries, Binding& out) {
  // Which keys are allowed, and how many, depends on the kind alone.
  const auto fields = binding_fields[kind];
  // Pointers into entries, one for each field of the variant, with null meaning not seen yet. Two
  // slots suffice because the largest variant, the image, has two fields; a variant with more
  // would need a larger array.
  std::array<Value*, 2> values = {nullptr, nullptr};
  if (keyed) {
    for (auto& [key, value] : entries) {
      // The field count doubles as the mark for not found, since it is one past the last valid
      // position.
      size_t index = fields.size();
      for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == key) index = i;
      if (index == fields.size()) return reader.fail(json::unknown_field_fault(key, fields));
      // A filled slot means that the key came before. A repeat is refused here, unlike in the
      // string-keyed maps, where the later value stays.
      if (values[index]) return reader.fail(json::duplicate_field_fault(fields[index]));
      // "defaults" may be any JSON value; the other fields must be strings, and the
      // get<std::string>() calls in the switch below rely on this check.
      if (fields[index] != "defaults" && !value.is_string())
        return reader.fail(json::invalid_type_fault(json::found_name(value), json::expect_string));
      values[index] = &value;
    }
    // Missing keys are looked for in table order, so an image binding with neither key is reported
    // for "operation".
    for (size_t i = 0; i < fields.size(); ++i)
      if (!values[i]) return reader.fail(json::missing_field_fault(fields[i]));
  } else {
    for (size_t i = 0; i < fields.size(); ++i) {
      // Reports how many fields were there. An image binding with only its operation passes at i =
      // 0 and fails at i = 1, giving length 1 against an expectation of 2 elements.
      if (i >= entries.size()) return reader.fail(json::invalid_length_fault(i, binding_expectations[kind]));
      Value& value = entries[i].second;
      if (fields[i] != "defaults" && !value.is_string())
        return reader.fail(json::invalid_type_fault(json::found_name(value), json::expect_string));
      values[i] = &value;
    }
    // Surplus is tested after the expected fields, so a wrong type among those is reported first.
    // An action binding followed by two further values gives length 3 against "1 element in
    // sequence" for two fields in excess only if three entries were kept; the tag is not counted.
    if (entries.size() > fields.size())
      return reader.fail(json::invalid_length_fault(
          entries.size(), std::to_string(fields.size()) + (fields.size() == 1 ? " element" : " elements") +
                              " in sequence"));
  }
  // By now each field of the variant has its slot filled and its type checked. The last case
  // covers index 2, and it may move the defaults out because entries is not used again after this.
  switch (kind) {
    case 0: out = ActionBinding{values[0]->get<std::string>()}; break;
    case 1: out = StateBinding{values[0]->get<std::string>()}; break;
    default: out = ImageBinding{values[0]->get<std::string>(), std::move(*values[1])}; break;
  }
  return true;
}

// Tagged by "kind", which may stand anywhere among the binding's keys: the
// other entries are kept as read until the variant is known.
bool read_binding(TextReader& reader, Binding& out) {
  TextReader::Container container;
  if (!reader.open_record(container, binding_expectation)) return false;
  // The record may be an object or an array. The form is remembered because the entries are later
  // matched by key in the first case and by position in the second.
  const bool keyed = container.form == TextReader::Form::keyed;
  // Stays empty until a tag has been read, which tells a missing "kind" apart from the kind with
  // index 0.
  std::optional<size_t> kind;
  std::vector<std::pair<std::string, Value>> entries;
  bool ok = true;
  if (keyed) {
    for (;;) {
      bool present;
      std::string_view key;
      if (!reader.next_key(container, present, key)) return false;
      if (!present) break;
      // The tag is resolved as soon as it is met, and the loop goes on, since other keys may stand
      // before or after it.
      if (key == "kind") {
        // The repeat is refused before its value is read, so a second tag can never replace the
        // first.
        if (kind) {
          ok = reader.fail(json::duplicate_field_fault("kind"));
          break;
        }
        size_t index;
        if (!reader.read_colon()) return false;
        if (!reader.read_tag(index, binding_kind_names)) {
          ok = false;
          break;
        }
        kind = index;
        continue;
      }
      // Copied because the key is a view and the entry has to outlive the reader's next steps.
      std::string owned(key);
      if (!reader.read_colon()) return false;
      Value value;
      if (!reader.read_value(value)) {
        ok = false;
        break;
      }
      entries.emplace_back(std::move(owned), std::move(value));
    }
  } else {
    // In array form the first element is the tag and the rest are the variant's fields in order.
    // An empty array sets no kind and ends in the missing "kind" fault below.
    bool present;
    if (!reader.next_element(container, present)) return false;
    if (present) {
      size_t index;
      ok = reader.read_tag(index, binding_kind_names);
      if (ok) kind = index;
      while (ok) {
        if (!reader.next_element(container, present)) return false;
        if (!present) break;
        Value value;
        if (!reader.read_value(value)) {
          ok = false;
          break;
        }
        // Array elements have no key; the empty one is a filler that the positional branch does
        // not look at.
        entries.emplace_back(std::string(), std::move(value));
      }
    }
  }
  // Tested only while ok holds, so an earlier fault is not replaced by this one.
  if (ok && !kind) ok = reader.fail(json::missing_field_fault("kind"));
  // The container is closed before the entries are judged, so broken text anywhere in the binding
  // is reported ahead of an unknown, missing or mistyped field. Past this line kind is known to be
  // set.
  if (!reader.close(container, ok) || !ok) return false;
  return read_binding_variant(reader, *kind, keyed, entries, out);
}

}  // namespace

// Null empties the optional and counts as success, while an empty string "" gives an optional that
// holds an empty string.
bool read_optional_string(TextReader& reader, std::optional<std::string>& out) {
  bool is_null;
  if (!reader.read_null(is_null)) return false;
  if (is_null) {
    out.reset();
    return true;
  }
  std::string text;
  if (!reader.read_string(text)) return false;
  out = std::move(text);
  return true;
}

// A JSON null becomes an empty optional and not an optional that holds a null value, so callers
// see a single form of absence.
bool read_optional_value(TextReader& reader, std::optional<Value>& out) {
  bool is_null;
  if (!reader.read_null(is_null)) return false;
  if (is_null) {
    out.reset();
    return true;
  }
  Value value;
  if (!reader.read_value(value)) return false;
  out = std::move(value);
  return true;
}

// The number is read as 64 bits with the 32-bit range passed along; the cast below depends on that
// range check to lose nothing.
bool read_u32(TextReader& reader, std::uint32_t& out) {
  std::uint64_t value;
  if (!reader.read_unsigned(value, json::kU32)) return false;
  out = static_cast<std::uint32_t>(value);
  return true;
}

// Appends to the vector without clearing it, and elements read before a fault stay in it.
bool read_string_list(TextReader& reader, std::vector<std::string>& out) {
  return reader.read_list([&] {
    std::string text;
    if (!reader.read_string(text)) return false;
    out.push_back(std::move(text));
    return true;
  });
}

bool read_pixel_access(TextReader& reader, PixelAccess& out) {
  size_t index;
  if (!reader.read_variant(index, pixel_access_names)) return false;
  // The cast takes a name's position as the enumerator's value, so pixel_access_names must follow
  // the order of PixelAccess, counted from 0.
  out = static_cast<PixelAccess>(index);
  return true;
}

// Shared by macro steps and panel buttons. The last field is optional: null clears the revision,
// and any other value must be an unsigned number in the 64-bit range.
bool read_action_request(TextReader& reader, Action& out) {
  return reader.read_record(tavelu::action_shape, [&](size_t field) {
    switch (field) {
      case 0: return reader.read_string(out.action);
      case 1: return reader.read_value(out.args);
      default: {
        bool is_null;
        if (!reader.read_null(is_null)) return false;
        if (is_null) {
          out.expected_revision.reset();
          return true;
        }
        std::uint64_t revision;
        if (!reader.read_unsigned(revision, json::kU64)) return false;
        out.expected_revision = revision;
        return true;
      }
    }
  });
}

// The case numbers are positions in definition_fields; the last position, 10, falls to the default
// branch. A key appended to the table without its own case would end up in output_schema.
bool read_action_definition(TextReader& reader, ActionDefinition& out) {
  return reader.read_record(definition_shape, [&](size_t field) {
    switch (field) {
      case 0: return reader.read_string(out.id);
      case 1: return reader.read_string(out.title);
      case 2: return read_optional_operation(reader, out.operation);
      case 3: return read_optional_string(reader, out.native);
      // Each step goes through the same request reader as a button's action, and a fault in any
      // step fails the whole definition.
      case 4: return read_record_list(reader, out.steps, read_action_request);
      case 5: return read_optional_value(reader, out.input_schema);
      case 6: return read_bool_field(reader, out.read_only);
      case 7: return read_bool_field(reader, out.document_atomic);
      case 8: return read_bool_field(reader, out.requires_idle);
      case 9: return read_optional_pixel_access(reader, out.pixel_access);
      default: return read_optional_value(reader, out.output_schema);
    }
  });
}

bool read_tool_definition(TextReader& reader, ToolDefinition& out) {
  return reader.read_record(tool_shape, [&](size_t field) {
    switch (field) {
      case 0: return reader.read_string(out.id);
      case 1: return reader.read_string(out.title);
      case 2: {
        size_t index;
        if (!reader.read_variant(index, tool_kind_names)) return false;
        // As with pixel access, the position in tool_kind_names is taken as the enumerator's
        // value, so the two orders must match.
        out.kind = static_cast<ToolKind>(index);
        return true;
      }
      case 3: return read_bool_field(reader, out.preset);
      case 4: return read_optional_string(reader, out.icon);
      case 5: return read_optional_u32(reader, out.native);
      default: return reader.read_value(out.parameters);
    }
  });
}

bool read_panel_definition(TextReader& reader, PanelDefinition& out) {
  return reader.read_record(panel_shape, [&](size_t field) {
    switch (field) {
      case 0: return reader.read_string(out.id);
      case 1: return reader.read_string(out.title);
      case 2: return read_optional_string(reader, out.builtin);
      default:
        // Two levels of callback: the outer one reads one button for each array element, the inner
        // one its fields, where index 0 is the title and 1 the request, as in button_fields.
        return read_record_list(reader, out.buttons, [](TextReader& buttons, PanelButton& button) {
          return buttons.read_record(button_shape, [&](size_t index) {
            return index == 0 ? buttons.read_string(button.title) : read_action_request(buttons, button.action);
          });
        });
    }
  });
}

// Both "args" and "output_schema" are kept as plain JSON values, with no look at their contents.
bool read_state_definition(TextReader& reader, StateDefinition& out) {
  return reader.read_record(state_shape, [&](size_t field) {
    switch (field) {
      case 0: return reader.read_string(out.id);
      case 1: return reader.read_string(out.title);
      case 2: return reader.read_string(out.action);
      case 3: return reader.read_value(out.args);
      default: return reader.read_value(out.output_schema);
    }
  });
}

bool read_node_type_definition(TextReader& reader, NodeTypeDefinition& out) {
  return reader.read_record(node_shape, [&](size_t field) {
    switch (field) {
      case 0: return reader.read_string(out.id);
      case 1: return reader.read_string(out.title);
      case 2: return reader.read_string(out.category);
      // The one field here that is a variant; it replaces out.binding only after its kind and all
      // its fields have been accepted.
      case 3: return read_binding(reader, out.binding);
      case 4: return reader.read_value(out.defaults);
      default: return read_optional_value(reader, out.parameters_schema);
    }
  });
}

}  // namespace tavelu::plugins
