#pragma once
// The placeholder syntax is shared with the texts any layer composes
// (common/placeholder_pattern.h); the catalog code names it here.

#include "common/placeholder_pattern.h"

namespace tavelu::i18n {

using tavelu::is_placeholder_pattern_key;
using tavelu::is_positional_placeholder;
using tavelu::pattern_placeholders;
using tavelu::PatternPieces;
using tavelu::placeholder_name;
using tavelu::split_placeholder_pattern;

}  // namespace tavelu::i18n
