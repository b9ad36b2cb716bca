#pragma once
// The one rule for the name of a named workspace layout, for the workspace
// actions and the desktop's layout file alike.

#include <cstddef>
#include <string_view>

#include "common/text_key.h"

namespace tavelu::application {

inline constexpr std::size_t max_workspace_name_characters = 64;

inline constexpr std::string_view switch_during_contact =
    tr_key("Finish the current contact before switching workspace layouts");

// Not empty, no white space at either end, at most 64 characters (code
// points), no control character (U+0000..U+001F, U+007F..U+009F).
bool is_valid_workspace_layout_name(std::string_view name);

}  // namespace tavelu::application
