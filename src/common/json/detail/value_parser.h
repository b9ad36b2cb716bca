#pragma once

#include "common/json/detail/scanner.h"

namespace tavelu::json::detail {

// One value into a tree, using the scanner's nesting allowance.
bool parse_value(Scanner& scanner, Value& out);

}  // namespace tavelu::json::detail
