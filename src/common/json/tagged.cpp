/*
 * Splits a tagged record into the index of its variant and a Content holding everything else. The
 * text overload pulls members straight from a TextReader, while the two tree overloads share one
 * template that walks a node already in memory. Each builds the remainder in a local and moves it
 * to the caller's Tagged only at the end, so a failed read leaves that output as it was.
 */
#include "common/json/tagged.h"

#include <optional>
#include <string>

#include "common/json/record.h"
#include "common/json/tree_reader.h"

namespace tavelu::json {
namespace {

// These overloads let the template take either node type: a Value is converted to Content, while a
// Content passes through by reference and is copied when pushed.
Content copy_of(const Value& value) { return content_of(value); }
const Content& copy_of(const Content& value) { return value; }

// With names x and y, {"a":1,"kind":"y","b":2} gives index 1, keys a and b, and elements 1 and 2
// in the same order as the keys.
template <typename Node>
bool read_tagged_node(const Node& node, std::string_view expectation, std::span<const std::string_view> names,
                      Tagged& out, Error& error) {
  std::optional<size_t> index;
  auto read_tag = [&](const Node& value) {
    std::string text;
    if (!tree::read_string(value, text, error, "variant identifier")) return false;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == text) {
        index = i;
        return true;
      }
    }
    return tree::fail(error, unknown_variant_fault(text, names));
  };
  Content rest;
  if (tree::is_object(node)) {
    rest.kind = Content::Kind::object;
    const bool ok = tree::for_each_member(node, [&](std::string_view key, const Node& member) {
      if (key != "kind") {
        rest.keys.emplace_back(key);
        rest.elements.push_back(copy_of(member));
        return true;
      }
      if (index) return tree::fail(error, duplicate_field_fault("kind"));
      return read_tag(member);
    });
    if (!ok) return false;
  } else if (tree::is_array(node)) {
    rest.kind = Content::Kind::array;
    const auto elements = tree::elements(node);
    // An empty array has no tag to read, so index stays unset and the check after the branches
    // reports "kind" as missing.
    if (!elements.empty() && !read_tag(elements[0])) return false;
    for (size_t i = 1; i < elements.size(); ++i) rest.elements.push_back(copy_of(elements[i]));
  } else {
    return tree::fail(error, invalid_type_fault(found_name(node), expectation));
  }
  if (!index) return tree::fail(error, missing_field_fault("kind"));
  out.index = *index;
  out.rest = std::move(rest);
  return true;
}

}  // namespace

bool read_tagged(TextReader& reader, std::string_view expectation, std::span<const std::string_view> names,
                 Tagged& out) {
  TextReader::Container container;
  if (!reader.open_record(container, expectation)) return false;
  const bool keyed = container.form == TextReader::Form::keyed;
  Content rest;
  rest.kind = keyed ? Content::Kind::object : Content::Kind::array;
  std::optional<size_t> index;
  auto read_tag = [&] {
    size_t found = 0;
    if (!reader.read_tag(found, names)) return false;
    index = found;
    return true;
  };
  bool ok = true;
  if (keyed) {
    for (;;) {
      bool present = false;
      std::string_view key;
      if (!reader.next_key(container, present, key)) return false;
      if (!present) break;
      if (key == "kind") {
        if (index) {
          // This fault has no position yet, so the loop is left and close supplies one. The direct
          // returns nearby pass on faults that the scanner has already positioned.
          ok = reader.fail(duplicate_field_fault("kind"));
          break;
        }
        if (!reader.read_colon() || !read_tag()) return false;
        continue;
      }
      // The key is copied before its value is read, because the view lasts only until the next
      // string.
      rest.keys.emplace_back(key);
      if (!reader.read_colon() || !reader.read_content(rest.elements.emplace_back())) return false;
    }
  } else {
    for (bool first = true;; first = false) {
      bool present = false;
      if (!reader.next_element(container, present)) return false;
      if (!present) break;
      if (first) {
        if (!read_tag()) return false;
      } else if (!reader.read_content(rest.elements.emplace_back())) {
        return false;
      }
    }
  }
  if (ok && !index) ok = reader.fail(missing_field_fault("kind"));
  // close returns false whenever ok is false, so index is set by the time it is dereferenced
  // below.
  if (!reader.close(container, ok)) return false;
  out.index = *index;
  out.rest = std::move(rest);
  return true;
}

bool read_tagged(const Value& node, std::string_view expectation, std::span<const std::string_view> names,
                 Tagged& out, Error& error) {
  return read_tagged_node(node, expectation, names, out, error);
}

bool read_tagged(const Content& node, std::string_view expectation, std::span<const std::string_view> names,
                 Tagged& out, Error& error) {
  return read_tagged_node(node, expectation, names, out, error);
}

}  // namespace tavelu::json
