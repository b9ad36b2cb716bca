#pragma once
// Whether an action's value reports a failure although the action itself
// succeeded: a pipeline that stopped at a failed step still answers its
// structured result, and script and console callers must stop on it.

#include "common/json/json.h"

namespace tavelu::automation {

// True exactly when the value is an object whose "result" is an object whose
// "ok" is the boolean false.
bool result_reports_failure(const json::Value& value);

}  // namespace tavelu::automation
