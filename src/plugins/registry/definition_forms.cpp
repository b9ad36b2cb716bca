/*
 * Reads a binding, a tagged value of kind action, state or image, from a text reader or from an
 * already parsed node. Both entry points first split the tag from the rest, then share the code
 * that matches the remaining members or elements to the kind's fields. The tag's index selects the
 * field list, the expectation text and the result type, so the tables and the final switch must
 * keep the same order. The output is assigned only after every field has been accepted.
 */
#include "plugins/registry/definition_forms.h"

#include <array>
#include <utility>
#include <vector>

#include "common/json/tagged.h"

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
// Spans over the arrays above, so kinds with different field counts fit in one table.
constexpr std::array<std::span<const std::string_view>, 3> kind_fields = {action_fields, state_fields, image_fields};
constexpr std::array<std::string_view, 3> kind_expectations = {"struct variant Binding::Action with 1 element",
                                                                "struct variant Binding::State with 1 element",
                                                                "struct variant Binding::Image with 2 elements"};

bool fail(Error& error, std::string description) { return json::tree::fail(error, std::move(description)); }

// Points into the tagged content, which must outlive the entry. The key is empty in the positional
// form.
struct Entry {
  std::string_view key;
  const Content* value;
};

bool read_field(const Content& value, std::string_view field, std::string& text, Error& error) {
  // Defaults may be any JSON value, so no text is read; the content is converted once all fields
  // are known to be present.
  if (field == "defaults") return true;
  return json::tree::read_string(value, text, error);
}

// The kind's fields from the members beside the tag, in their order (keyed),
// or from the elements after it (positional).
bool read_kind(std::size_t kind, bool keyed, const std::vector<Entry>& entries, Binding& out, Error& error) {
  const auto fields = kind_fields[kind];
  // Two slots match the longest field list, that of image. A null pointer marks a field not yet
  // seen, which serves both the duplicate and the missing test.
  std::array<const Content*, 2> values = {nullptr, nullptr};
  std::array<std::string, 2> texts;
  if (keyed) {
    // Members may come in any order, and the first faulty one is reported. Missing fields are
    // looked for only after all members have been read.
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
      // An image with one element reads its operation, then fails at i = 1 with a reported length
      // of 1.
      if (i >= entries.size()) return fail(error, json::invalid_length_fault(i, kind_expectations[kind]));
      if (!read_field(*entries[i].value, fields[i], texts[i], error)) return false;
      values[i] = entries[i].value;
    }
    // Extra elements are reported after the expected ones have been read, so a bad value among
    // those is reported first.
    if (entries.size() > fields.size())
      return fail(error, json::too_many_elements_fault(entries.size(), fields.size()));
  }
  switch (kind) {
    case 0: out = ActionBinding{std::move(texts[0])}; break;
    case 1: out = StateBinding{std::move(texts[0])}; break;
    // Kind 2, the only one with a second field. Both pointers are set by now, so the dereference
    // is valid.
    default: out = ImageBinding{std::move(texts[0]), json::value_of(*values[1])}; break;
  }
  return true;
}

// The kind's fields from what stood beside its tag.
bool read_kind(const json::Tagged& tagged, Binding& out, Error& error) {
  // An object carries its fields by name; other content is taken by position.
  const bool keyed = tagged.rest.kind == Content::Kind::object;
  std::vector<Entry> entries;
  for (std::size_t m = 0; m < tagged.rest.elements.size(); ++m)
    entries.push_back(Entry{keyed ? std::string_view(tagged.rest.keys[m]) : std::string_view(), &tagged.rest.elements[m]});
  return read_kind(tagged.index, keyed, entries, out, error);
}

}  // namespace

bool BindingCodec::read(json::TextReader& reader, Binding& out) const {
  json::Tagged tagged;
  if (!json::read_tagged(reader, binding_expectation, binding_kind_names, tagged)) return false;
  // The binding's text has been read by now: its faults are left for the
  // enclosing record to place.
  Error error;
  return read_kind(tagged, out, error) || reader.fail(std::move(error.description));
}

// Here the error goes straight to the caller, as there is no reader to report it through.
bool BindingCodec::read(const Content& node, Binding& out, Error& error) const {
  json::Tagged tagged;
  return json::read_tagged(node, binding_expectation, binding_kind_names, tagged, error) &&
         read_kind(tagged, out, error);
}

}  // namespace tavelu::plugins::forms_detail
