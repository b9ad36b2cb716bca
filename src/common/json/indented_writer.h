#pragma once
// Indented text of a value tree, for files people read and edit: two spaces a
// level, one member or element a line, ": " after each key, empty objects and
// arrays as {} and []. Scalars are written as the compact writer writes them.

#include <string>

#include "common/json/json.h"

namespace tavelu::json {

// No line feed after the last line.
void write_indented(const Value& value, std::string& out);

}  // namespace tavelu::json
