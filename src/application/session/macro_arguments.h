#pragma once
// Placeholders of macro steps: an object whose only member is "$arg" with a
// string name stands for that member of the macro call's arguments.

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

// `value` with every placeholder replaced by a copy of the named argument;
// "invalid_arguments" / "Macro action is missing argument {name}" when the
// call's arguments are not an object or lack it. Other objects are rebuilt
// member by member, arrays element by element; a "$arg" that is not a
// string is an ordinary member.
Result<json::Value> substitute_macro_arguments(const json::Value& value, const json::Value& call_arguments);

}  // namespace tavelu::application
