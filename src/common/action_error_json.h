#pragma once
// JSON and debug forms of ActionError, and the conversion of JSON reader
// faults into it.

#include <string>
#include <string_view>

#include "common/action_error.h"
#include "common/json/json.h"
#include "common/json/text_reader.h"
#include "common/result.h"

namespace tavelu {

// Code "invalid_arguments"; the message is the fault's description with
// " at line L column C" when the fault has a position.
ActionError action_error_from_json_error(json::Error error);

// {"code":..., "message":...} as a value tree.
json::Value action_error_to_json(const ActionError& error);
// The same object as compact text, "code" first; refused when a string is not UTF-8.
Result<void, json::Error> write_action_error_text(const ActionError& error, std::string& out);

// Reading the two-member object back (unknown members refused; also taken as
// the array ["code", "message"]).
Result<ActionError, json::Error> action_error_from_json(const json::Value& value);
Result<ActionError, json::Error> action_error_from_text(std::string_view text);
// For records that embed an ActionError in their own text.
bool read_action_error(json::TextReader& reader, ActionError& out);

// Debug forms: ActionError { code: "x", message: "y" } on one line, or one
// field a line indented by four spaces.
std::string action_error_debug(const ActionError& error);
std::string action_error_debug_multiline(const ActionError& error);

}  // namespace tavelu
