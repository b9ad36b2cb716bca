#pragma once
// Indented text of a value tree, for files people read and edit: two spaces a
// level, one member or element a line, ": " after each key, empty objects and
// arrays as {} and []. Scalars and keys are written as the compact writer
// writes them (a string that is not UTF-8 is refused the same way).

#include <string>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::json {

// No line feed after the last line. On failure `out` keeps what came before.
Result<void, Error> write_indented(const Value& value, std::string& out);

}  // namespace tavelu::json
