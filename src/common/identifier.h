#pragma once
// The identifier form that plugins, tools, presets and canvas presets share:
// lower-case ASCII letters, digits, ".", "_" and "-".

#include <cstddef>
#include <string_view>

namespace tavelu {

// 1 to max_bytes bytes, each a-z, 0-9, ".", "_" or "-".
bool is_lowercase_identifier(std::string_view text, std::size_t max_bytes);

}  // namespace tavelu
