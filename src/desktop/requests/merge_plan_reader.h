#pragma once
// The Merge Selected Layers plan (an object of nine members, or an array of
// the nine in order), read into the review's record; the reader's message
// on failure.

#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "desktop/requests/dialog_states.h"

namespace tavelu::desktop {

Result<MergePlan, std::string> read_merge_plan(const json::Value& value);

}  // namespace tavelu::desktop
