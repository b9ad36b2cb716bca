#pragma once
// A tool call's arguments may not repeat a key, as on every other road to
// the catalog; the message's value tree no longer shows a repeat, so the
// arguments' own text is read again.

#include <string_view>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::automation {

// `message` is a whole message that reads as JSON. Fails with "duplicate
// field `k`" when an object within its "params" member's "arguments" (the
// last of each, as the tree keeps them) repeats a key, positioned within the
// message's line; repeats elsewhere in the message pass.
Result<void, json::Error> check_tool_arguments_keys(std::string_view message);

}  // namespace tavelu::automation
