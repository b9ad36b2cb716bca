/*
 * Runs a script of actions line by line on one session and writes a JSON result line for each
 * action. A line is read, trimmed, parsed, executed and reported before the next is read, so
 * output keeps the order of the script. A line that does not parse takes the same path as an
 * action that fails: its result line goes out first, then the script stops.
 */
#include "automation/jsonl_runner.h"

#include <cerrno>
#include <string>
#include <utility>

#include "application/session/executor.h"
#include "application/session/painting_contact.h"
#include "automation/action_request.h"
#include "automation/result_check.h"
#include "common/action_error_json.h"
#include "common/unicode_text.h"

namespace tavelu::automation {

namespace {

struct Outcome {
  json::Value line;
  bool failed = false;
};

Outcome run_line(application::PaintingSession& session, std::string_view text) {
  auto action = json::form_from_text<Action>(text);
  if (action.ok()) {
    // A repeated key, as in {"x":1,"x":2}, is gone from the parsed action, so the raw text is
    // checked and a fault replaces the action before anything runs.
    if (auto unique = check_unique_argument_keys(text); !unique.ok()) action = fail(std::move(unique).error());
  }
  Result<json::Value> executed =
      action.ok() ? application::execute_action(session, std::move(action).value(), false)
                  : Result<json::Value>(fail(action_error_from_json_error(std::move(action).error())));
  if (!executed.ok())
    return {json::Value{{"error", action_error_to_json(executed.error())}, {"ok", false}, {"revision", session.revision}},
            true};
  // An action can execute and still report failure inside its value; its line then has "data" with
  // "ok" false. Read here because the next statement moves the value away.
  const bool failed = result_reports_failure(executed.value());
  return {json::Value{{"data", std::move(executed).value()}, {"ok", !failed}}, failed};
}

Status write_line(std::FILE* out, const json::Value& line) {
  std::string text;
  if (auto written = json::write(line, text); !written.ok())
    return fail(action_error_from_json_error(std::move(written).error()));
  text += '\n';
  // Flushed per line, so a program reading the output sees this result before the next action
  // runs. A short write counts as a failure.
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
    return fail(action_error_from_io_error(IoError::from_errno(errno)));
  return {};
}

void end_open_contact(application::PaintingSession& session) {
  (void)application::finish_active_contact(session, true);
}

}  // namespace

Status run_jsonl_script(application::PaintingSession& session, FramedReader& script, std::FILE* out) {
  for (;;) {
    auto line = script.read_framed_message();
    if (!line.ok()) return fail(action_error_from_io_error(std::move(line).error()));
    if (!line->has_value()) {
      end_open_contact(session);
      return {};
    }
    const std::string_view text = trim_unicode_white_space(**line);
    // Blank lines produce no result line.
    if (text.empty()) continue;
    Outcome outcome = run_line(session, text);
    TAVELU_TRY(write_line(out, outcome.line));
    if (outcome.failed) {
      end_open_contact(session);
      return fail(new_action_error("batch_failed", "Script stopped at the first error"));
    }
  }
}

}  // namespace tavelu::automation
