#pragma once
// How the console program reports: every failure becomes one text, written
// as the last line on standard error before the exit status 1.

#include <cstdio>
#include <string>
#include <string_view>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::cli {

// The text of a failure: for an ActionError its code, ": " and its message.
using ConsoleStatus = Result<void, std::string>;

std::string error_line_text(const ActionError& error);

// The whole text, flushed; the system's description when that fails.
ConsoleStatus write_stream(std::FILE* stream, std::string_view text);

}  // namespace tavelu::cli
