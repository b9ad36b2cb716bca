#pragma once
// What the section readers of settings.json share: a tree reader's fault as
// the one message text the settings operations report.

#include <string>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::configuration {

template <typename T>
using Read = Result<T, std::string>;

// The fault's description (tree faults carry no position).
inline Failure<std::string> read_failure(const json::Error& error) { return fail(error.message()); }

}  // namespace tavelu::configuration
