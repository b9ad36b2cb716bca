#pragma once

#include "common/json/content.h"
#include "common/json/detail/scanner.h"

namespace tavelu::json::detail {

// One value into a tree, using the scanner's nesting allowance.
bool parse_value(Scanner& scanner, Value& out);
// One value kept as it stood: members in text order, repeats included.
bool parse_content(Scanner& scanner, Content& out);

}  // namespace tavelu::json::detail
