#pragma once
// Records tagged by the key "kind" (a mask owner, a paint target, a node
// type's binding): an object with "kind" anywhere among its keys, or an array
// whose first element is the tag. The tag is a string naming a variant; every
// other member is kept as it stood, to be read as the variant's fields once
// the whole value has been read.

#include <cstddef>
#include <span>
#include <string_view>

#include "common/json/content.h"
#include "common/json/json.h"
#include "common/json/text_reader.h"

namespace tavelu::json {

struct Tagged {
  size_t index = 0;  // into the variant names
  // Kind::object: the members beside "kind"; Kind::array: the elements after the tag.
  Content rest;
};

// Faults of the grammar, of the tag, and "kind" missing or repeated. The
// caller reads the fields from `rest`; a fault it raises with reader.fail
// takes the position of the record around the value.
bool read_tagged(TextReader& reader, std::string_view expectation, std::span<const std::string_view> names,
                 Tagged& out);
bool read_tagged(const Value& node, std::string_view expectation, std::span<const std::string_view> names,
                 Tagged& out, Error& error);
bool read_tagged(const Content& node, std::string_view expectation, std::span<const std::string_view> names,
                 Tagged& out, Error& error);

}  // namespace tavelu::json
