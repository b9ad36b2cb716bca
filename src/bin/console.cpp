/*
 * Turns a command line into one command's run and its exit status. console_main settles usage and
 * grammar first, then run_command takes the attached path if --attach has a value and the headless
 * path otherwise. Both paths branch on the command word and hand failures back as texts in a
 * ConsoleStatus, which console_main prints once at the end. For mcp the protocol stream is set
 * apart before either path starts, and the server writes to that stream instead of stdout.
 */
#include "bin/console.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "application/session/executor.h"
#include "automation/desktop_client.h"
#include "automation/endpoint_file.h"
#include "automation/jsonl_runner.h"
#include "automation/mcp/attached_backend.h"
#include "automation/mcp/headless_backend.h"
#include "automation/mcp/mcp_server.h"
#include "automation/request_answering.h"
#include "automation/result_check.h"
#include "bin/console_errors.h"
#include "bin/headless_runtime.h"
#include "common/json/indented_writer.h"
#include "platform/standard_streams.h"

namespace tavelu::cli {

namespace {

constexpr std::string_view pipeline_failed_text = "pipeline_failed: inspect the structured result for completed steps";

// The text is built whole before anything is written, so a value that cannot be turned into JSON
// leaves nothing on standard output.
ConsoleStatus write_compact_line(const json::Value& value) {
  std::string text;
  if (auto written = json::write(value, text); !written.ok()) return fail(written.error().message());
  text += '\n';
  return write_stream(stdout, text);
}

// The value goes out first; a reported failure still ends the program.
ConsoleStatus write_call_result(const json::Value& value) {
  // When the value itself cannot be written, that failure is reported in place of the pipeline
  // one.
  if (auto written = write_compact_line(value); !written.ok()) return written;
  if (automation::result_reports_failure(value)) return fail(std::string(pipeline_failed_text));
  return {};
}

// The third argument, or "{}" without one; any JSON value.
Result<json::Value, std::string> call_arguments(const CommandLine& command_line) {
  // Position 0 is the command and 1 the action ID: `call a.b {"x":1}` parses {"x":1}, and `call
  // a.b` parses {}. Options in between do not shift the count.
  const std::string_view text = command_line.positional(2).value_or(default_call_arguments);
  // A repeated key is refused as the arguments' readers refuse it.
  auto parsed = json::parse_unique_keys(text);
  if (!parsed.ok()) return fail(parsed.error().message());
  return std::move(parsed).value();
}

// Precondition: there is a positional argument 1. It is dereferenced without a check, so both
// callers refuse size() == 1 first.
Action call_action(const CommandLine& command_line, json::Value arguments) {
  return Action{std::string(*command_line.positional(1)), std::move(arguments), std::nullopt};
}

// Messages from standard input as they arrive, responses to `protocol`.
ConsoleStatus run_mcp(automation::McpBackend& backend, std::FILE* protocol) {
  automation::FramedReader input(
      [](std::span<std::uint8_t> buffer) { return platform::read_standard_input(buffer); });
  auto served = automation::serve_mcp(backend, input, protocol);
  if (!served.ok()) return fail(error_line_text(served.error()));
  return {};
}

// Sends the command to a running desktop program through the endpoint named in the session file;
// no headless runtime is started. The file is read before the command is looked at, so an
// unreadable one is reported even for a command this mode does not support.
ConsoleStatus run_attached(const CommandLine& command_line, std::string_view session_file, std::FILE* protocol) {
  auto endpoint = automation::read_endpoint_file(std::filesystem::path(session_file));
  if (!endpoint.ok()) return fail(error_line_text(endpoint.error()));
  const std::string_view command = command_line.positional(0).value_or("");
  if (command == mcp_command) {
    automation::AttachedMcpBackend backend(*endpoint);
    return run_mcp(backend, protocol);
  }
  if (command == actions_command) {
    auto listing = automation::call_desktop_service(*endpoint, automation::Request{});
    if (!listing.ok()) return fail(error_line_text(listing.error()));
    // One compact line here, whereas the headless listing is indented.
    return write_compact_line(listing.value());
  }
  if (command == call_command) {
    if (command_line.size() == 1) return fail(std::string("Missing action ID"));
    // Parsed before the service is called, so malformed JSON is refused without sending a request.
    auto arguments = call_arguments(command_line);
    if (!arguments.ok()) return fail(std::move(arguments).error());
    const automation::Request request{automation::RequestMethod::dispatch,
                                      call_action(command_line, std::move(arguments).value())};
    auto result = automation::call_desktop_service(*endpoint, request);
    if (!result.ok()) return fail(error_line_text(result.error()));
    return write_call_result(result.value());
  }
  // `run` ends here as well: scripts run only on a headless session.
  return fail(std::string("Attach mode supports mcp/actions/call"));
}

ConsoleStatus run_script(HeadlessRuntime& runtime, std::string_view file) {
  // Opening a folder succeeds here; refuse it as opening, not reading.
  std::error_code ignored;
  // With the error code overload a missing file gives false instead of throwing, and is left to
  // fopen, whose errno says what went wrong.
  if (std::filesystem::is_directory(std::filesystem::path(file), ignored)) return fail(IoError::from_errno(EISDIR).text);
  std::FILE* script = std::fopen(std::string(file).c_str(), "rb");
  if (script == nullptr) return fail(IoError::from_errno(errno).text);
  // Closes the script on each return below. It is declared before the reader, so the reader, which
  // holds the raw pointer, is destroyed first.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closing(script, std::fclose);
  // The runner's own 8 KiB buffer is the only one.
  std::setvbuf(script, nullptr, _IONBF, 0);
  automation::FramedReader reader([script](std::span<std::uint8_t> buffer) -> Result<std::size_t, IoError> {
    const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), script);
    // A count of 0 is a failure with the error flag set and the end of the file without it. Bytes
    // read before an error are still returned as data.
    if (count == 0 && std::ferror(script)) return fail(IoError::from_errno(errno));
    return count;
  });
  auto ran = automation::run_jsonl_script(runtime.session, reader, stdout);
  if (!ran.ok()) return fail(error_line_text(ran.error()));
  return {};
}

ConsoleStatus run_headless(const CommandLine& command_line, std::FILE* protocol) {
  // Started before the command word is examined, so a settings or plugin failure is reported ahead
  // of a missing argument or an unknown command. Plugin reports go to standard error, which keeps
  // standard output for results.
  auto runtime = start_headless_runtime(headless_paths(command_line), stderr);
  if (!runtime.ok()) return fail(std::move(runtime).error());
  // A line of options alone, such as `--plugins DIR`, has no command; it becomes "" and falls
  // through to the last refusal.
  const std::string_view command = command_line.positional(0).value_or("");
  if (command == mcp_command) {
    automation::HeadlessMcpBackend backend((*runtime)->session);
    return run_mcp(backend, protocol);
  }
  if (command == script_command) {
    if (command_line.size() == 1) return fail(std::string("Missing JSONL script"));
    return run_script(**runtime, *command_line.positional(1));
  }
  if (command == call_command) {
    if (command_line.size() == 1) return fail(std::string("Missing action ID"));
    auto arguments = call_arguments(command_line);
    if (!arguments.ok()) return fail(std::move(arguments).error());
    auto result =
        application::execute_action((*runtime)->session, call_action(command_line, std::move(arguments).value()), false);
    if (!result.ok()) return fail(error_line_text(result.error()));
    return write_call_result(result.value());
  }
  if (command == actions_command) {
    std::string text;
    if (auto written = json::write_indented(automation::catalog_listing((*runtime)->session), text); !written.ok())
      return fail(written.error().message());
    text += '\n';
    return write_stream(stdout, text);
  }
  return fail(std::string("Unknown command. Use --help"));
}

ConsoleStatus run_command(const CommandLine& command_line) {
  std::FILE* protocol = stdout;
  // Declared outside the branch so that the stream stays open until the command has returned. It
  // stays null for other commands, and then nothing is closed: stdout is never handed to it.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> apart(nullptr, std::fclose);
  // The server's standard output carries its messages and nothing else,
  // from before any plugin is loaded.
  if (command_line.positional(0) == mcp_command) {
    auto stream = platform::set_standard_output_apart();
    if (!stream.ok()) return fail(std::move(stream).error().text);
    apart.reset(stream.value());
    protocol = stream.value();
  }
  const auto session_file = command_line.option_value(attach_option);
  return session_file ? run_attached(command_line, *session_file, protocol) : run_headless(command_line, protocol);
}

}  // namespace

int console_main(const CommandLine& command_line) {
  // Asked before the grammar check, so --help beside an unknown option still prints the usage text
  // and gives status 0.
  if (command_line.wants_usage()) {
    (void)write_stream(stdout, usage_text);
    return 0;
  }
  // Refused before any settings, plugins or session file are touched.
  if (auto grammar = command_line.check_grammar(); !grammar.ok()) {
    (void)write_stream(stderr, grammar.error() + "\n" + std::string(usage_text));
    return usage_error_status;
  }
  // A reader that goes away makes the next write fail, reported as any error.
  platform::ignore_broken_pipe_signal();
  ConsoleStatus outcome = run_command(command_line);
  if (outcome.ok()) return 0;
  (void)write_stream(stderr, outcome.error() + "\n");
  return 1;
}

}  // namespace tavelu::cli
