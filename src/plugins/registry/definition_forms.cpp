#include "plugins/registry/definition_forms.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tavelu::plugins::forms_detail {

namespace {

using json::Content;
using json::Error;

constexpr std::string_view binding_expectation = "internally tagged enum Binding";

// The keys of each kind, in binding_kind_names order, and the kind's name in
// its positional expectation.
constexpr std::array<std::string_view, 1> action_fields = {"action"};
constexpr std::array<std::string_view, 1> state_fields = {"resource"};
constexpr std::array<std::string_view, 2> image_fields = {"operation", "defaults"};
constexpr std::array<std::span<const std::string_view>, 3> kind_fields = {action_fields, state_fields, image_fields};
constexpr std::array<std::string_view, 3> kind_expectations = {"struct variant Binding::Action with 1 element",
                                                                "struct variant Binding::State with 1 element",
                                                                "struct variant Binding::Image with 2 elements"};

bool fail(Error& error, std::string description) { return json::tree::fail(error, std::move(description)); }

struct Entry {
  std::string_view key;
  const Content* value;
};

bool read_field(const Content& value, std::string_view field, std::string& text, Error& error) {
  if (field == "defaults") return true;
  return json::tree::read_string(value, text, error);
}

// The kind's fields from the members beside the tag, in their order (keyed),
// or from the elements after it (positional).
bool read_kind(std::size_t kind, bool keyed, const std::vector<Entry>& entries, Binding& out, Error& error) {
  const auto fields = kind_fields[kind];
  std::array<const Content*, 2> values = {nullptr, nullptr};
  std::array<std::string, 2> texts;
  if (keyed) {
    for (const Entry& entry : entries) {
      std::size_t index = fields.size();
      for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == entry.key) index = i;
      if (index == fields.size()) return fail(error, json::unknown_field_fault(entry.key, fields));
      if (values[index]) return fail(error, json::duplicate_field_fault(fields[index]));
      if (!read_field(*entry.value, fields[index], texts[index], error)) return false;
      values[index] = entry.value;
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (!values[i]) return fail(error, json::missing_field_fault(fields[i]));
  } else {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i >= entries.size()) return fail(error, json::invalid_length_fault(i, kind_expectations[kind]));
      if (!read_field(*entries[i].value, fields[i], texts[i], error)) return false;
      values[i] = entries[i].value;
    }
    if (entries.size() > fields.size())
      return fail(error, json::too_many_elements_fault(entries.size(), fields.size()));
  }
  switch (kind) {
    case 0: out = ActionBinding{std::move(texts[0])}; break;
    case 1: out = StateBinding{std::move(texts[0])}; break;
    default: out = ImageBinding{std::move(texts[0]), json::value_of(*values[1])}; break;
  }
  return true;
}

bool read_tag(const Content& value, std::size_t& kind, Error& error) {
  if (value.kind != Content::Kind::string)
    return fail(error, json::invalid_type_fault(json::found_name(value), "variant identifier"));
  for (std::size_t i = 0; i < binding_kind_names.size(); ++i) {
    if (binding_kind_names[i] == value.text) {
      kind = i;
      return true;
    }
  }
  return fail(error, json::unknown_variant_fault(value.text, binding_kind_names));
}

}  // namespace

bool BindingCodec::read(json::TextReader& reader, Binding& out) const {
  json::TextReader::Container container;
  if (!reader.open_record(container, binding_expectation)) return false;
  const bool keyed = container.form == json::TextReader::Form::keyed;
  std::optional<std::size_t> kind;
  // The other members as they stood, until the kind is known.
  std::vector<std::pair<std::string, Content>> kept;
  bool ok = true;
  if (keyed) {
    for (;;) {
      bool present = false;
      std::string_view key;
      if (!reader.next_key(container, present, key)) return false;
      if (!present) break;
      if (key == "kind") {
        if (kind) {
          ok = reader.fail(json::duplicate_field_fault("kind"));
          break;
        }
        std::size_t index = 0;
        if (!reader.read_colon()) return false;
        if (!reader.read_tag(index, binding_kind_names)) {
          ok = false;
          break;
        }
        kind = index;
        continue;
      }
      std::string owned(key);
      if (!reader.read_colon()) return false;
      Content value;
      if (!reader.read_content(value)) {
        ok = false;
        break;
      }
      kept.emplace_back(std::move(owned), std::move(value));
    }
  } else {
    bool present = false;
    if (!reader.next_element(container, present)) return false;
    if (present) {
      std::size_t index = 0;
      ok = reader.read_tag(index, binding_kind_names);
      if (ok) kind = index;
      while (ok) {
        if (!reader.next_element(container, present)) return false;
        if (!present) break;
        Content value;
        if (!reader.read_content(value)) {
          ok = false;
          break;
        }
        kept.emplace_back(std::string(), std::move(value));
      }
    }
  }
  if (ok && !kind) ok = reader.fail(json::missing_field_fault("kind"));
  if (!reader.close(container, ok) || !ok) return false;
  // The binding's text has been read by now: its faults are left for the
  // enclosing record to place.
  std::vector<Entry> entries;
  for (const auto& [key, value] : kept) entries.push_back(Entry{key, &value});
  Error error;
  if (!read_kind(*kind, keyed, entries, out, error)) return reader.fail(std::move(error.description));
  return true;
}

bool BindingCodec::read(const Content& node, Binding& out, Error& error) const {
  std::optional<std::size_t> kind;
  std::vector<Entry> entries;
  if (node.kind == Content::Kind::object) {
    for (std::size_t m = 0; m < node.elements.size(); ++m) {
      if (node.keys[m] != "kind") {
        entries.push_back(Entry{node.keys[m], &node.elements[m]});
        continue;
      }
      if (kind) return fail(error, json::duplicate_field_fault("kind"));
      std::size_t index = 0;
      if (!read_tag(node.elements[m], index, error)) return false;
      kind = index;
    }
  } else if (node.kind == Content::Kind::array) {
    if (node.elements.empty()) return fail(error, json::missing_field_fault("kind"));
    std::size_t index = 0;
    if (!read_tag(node.elements[0], index, error)) return false;
    kind = index;
    for (std::size_t i = 1; i < node.elements.size(); ++i) entries.push_back(Entry{{}, &node.elements[i]});
  } else {
    return fail(error, json::invalid_type_fault(json::found_name(node), binding_expectation));
  }
  if (!kind) return fail(error, json::missing_field_fault("kind"));
  return read_kind(*kind, node.kind == Content::Kind::object, entries, out, error);
}

}  // namespace tavelu::plugins::forms_detail
