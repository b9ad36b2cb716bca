#pragma once
// Indented text of a value tree, for files people read and edit: two spaces a
// level, one member or element a line, ": " after each key, empty objects and
// arrays as {} and []. Scalars and keys are written as the compact writer
// writes them (a string that is not UTF-8 is refused the same way).

#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::json {

// No line feed after the last line. On failure `out` keeps what came before.
Result<void, Error> write_indented(const Value& value, std::string& out);

// The same layout for compact text as our writer produces it (no white space
// outside strings), members and number texts kept as they stand.
void indent_compact_text(std::string_view compact, std::string& out);

}  // namespace tavelu::json
