#include "bin/command_line.h"

#include <algorithm>

namespace tavelu::cli {

namespace {

bool takes_value(std::string_view argument) {
  return argument == attach_option || argument == plugins_option || argument == config_dir_option;
}

}  // namespace

CommandLine::CommandLine(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
  // An option without a value (the last argument) leads no further.
  while (command_ + 1 < arguments_.size() && takes_value(arguments_[command_])) command_ += 2;
}

CommandLine CommandLine::from_main(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return CommandLine(std::move(arguments));
}

bool CommandLine::wants_usage() const {
  return arguments_.empty() || std::find(arguments_.begin(), arguments_.end(), help_option) != arguments_.end();
}

std::optional<std::string_view> CommandLine::option_value(std::string_view option) const {
  const auto found = std::find(arguments_.begin(), arguments_.end(), option);
  if (found == arguments_.end() || found + 1 == arguments_.end()) return std::nullopt;
  return std::string_view(*(found + 1));
}

std::optional<std::string_view> CommandLine::positional(std::size_t index) const {
  if (index >= size()) return std::nullopt;
  return std::string_view(arguments_[command_ + index]);
}

}  // namespace tavelu::cli
