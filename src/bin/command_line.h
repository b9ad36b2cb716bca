#pragma once
// The console program's command line: one ordered list of arguments after
// the program name. Options are found anywhere by their exact text and take
// the argument after them as their value; the first occurrence counts. The
// other arguments are the positional ones, in their order: the command and
// its arguments. An option or its value is never one of them, wherever it
// stands.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tavelu::cli {

// Every command with every option it takes.
inline constexpr std::string_view usage_text =
    "TaVeLu CLI\n"
    "  actions [--plugins DIR] [--config-dir DIR] [--attach SESSION.json]\n"
    "  run FILE.jsonl [--plugins DIR] [--config-dir DIR]\n"
    "  mcp [--plugins DIR] [--config-dir DIR] [--attach SESSION.json]\n"
    "  call ACTION [ARGS_JSON] [--plugins DIR] [--config-dir DIR] [--attach SESSION.json]\n"
    "Options also go before the command. --config-dir is the folder of settings.json;\n"
    "--plugins and --config-dir apply without --attach. --help prints this text.\n"
    "Without --attach the runtime is completely headless.\n";

inline constexpr std::string_view actions_command = "actions";
inline constexpr std::string_view call_command = "call";
inline constexpr std::string_view mcp_command = "mcp";
inline constexpr std::string_view script_command = "run";

inline constexpr std::string_view help_option = "--help";
inline constexpr std::string_view attach_option = "--attach";
inline constexpr std::string_view plugins_option = "--plugins";
inline constexpr std::string_view config_dir_option = "--config-dir";

// Arguments to `call` when the list has no third one.
inline constexpr std::string_view default_call_arguments = "{}";

// The exit status of a command line refused before anything ran.
inline constexpr int usage_error_status = 2;

class CommandLine {
 public:
  explicit CommandLine(std::vector<std::string> arguments);
  static CommandLine from_main(int argc, const char* const* argv);

  std::span<const std::string> arguments() const { return arguments_; }
  // How many positional arguments there are, the command included.
  std::size_t size() const { return positionals_.size(); }

  // No arguments, or "--help" anywhere.
  bool wants_usage() const;
  // Refuses an argument that is not UTF-8, then, naming it, the first
  // argument the grammar does not know: an unknown option (also one written
  // "--option=value"), an option without its value (standing last, or
  // followed by an empty argument or by another option), or a positional
  // argument past those the command takes. An unknown command is left to
  // the command's own check.
  Result<void, std::string> check_grammar() const;
  // The argument after the option's first occurrence; nothing when the
  // option is absent (or stands last, which check_grammar refuses).
  std::optional<std::string_view> option_value(std::string_view option) const;
  // The positional argument at `index` (0: the command).
  std::optional<std::string_view> positional(std::size_t index) const;

 private:
  std::vector<std::string> arguments_;
  // Indices into arguments_ of the positional arguments.
  std::vector<std::size_t> positionals_;
};

}  // namespace tavelu::cli
