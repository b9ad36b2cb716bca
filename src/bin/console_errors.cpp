/*
 * Turns action errors and failed stream writes into the message texts the console reports.
 */
#include "bin/console_errors.h"

#include <cerrno>

namespace tavelu::cli {

std::string error_line_text(const ActionError& error) { return action_error_text(error); }

ConsoleStatus write_stream(std::FILE* stream, std::string_view text) {
  // The flush brings out errors still hidden in the buffer.
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0)
    return fail(IoError::from_errno(errno).text);
  return {};
}

}  // namespace tavelu::cli
