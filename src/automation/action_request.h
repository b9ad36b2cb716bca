#pragma once
// One request to run an action, in the one JSON form that every source uses
// (the pipe, scripts, macro steps), and the pipe's request and reply lines
// around it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/action.h"
#include "common/json/content.h"
#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::automation {

using tavelu::Action;

enum class RequestMethod : std::uint8_t { actions, dispatch };

// A pipe request: the catalog listing, or one action to run.
struct Request {
  RequestMethod method = RequestMethod::actions;
  Action action;  // dispatch only
};

// What a request is answered with: the action's (or listing's) value, or its error.
using Answer = Result<json::Value>;

// An Action from buffered JSON: the object {action, args, expected_revision}
// (no other member) or the array of one to three of them in that order.
Result<Action, json::Error> action_from_content(const json::Content& value);

// One request line. The method tag leads an array form too; only JSON
// whitespace may surround the value. Faults of the tag and the text itself
// carry their position; faults of the members that follow the tag have none.
Result<Request, json::Error> read_request(std::string_view line);

// A text that read as an action (a script line, a dispatch request line)
// passes only when no object in it repeats a key: the arguments' readers
// refuse repeats, which the action's value tree no longer shows.
Result<void, json::Error> check_unique_argument_keys(std::string_view text);

// The request line, members in the order method, action and, inside the
// action, action, args and expected_revision (only when there is one),
// compact, then a line feed. Refused when a string is not UTF-8.
Result<void, json::Error> append_request_line(const Request& request, std::string& out);

// The reply line: {"data":value,"ok":true} or {"error":{"code":..,"message":..},"ok":false},
// compact, then a line feed.
void append_reply_line(const Answer& answer, std::string& out);

}  // namespace tavelu::automation
