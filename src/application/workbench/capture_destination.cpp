/*
 * Decides whether a screenshot may be written to a path and, if so, queues the request in the
 * session. The path is judged by what stands there now, and an existing file by its first bytes
 * rather than its extension.
 */
#include "application/workbench/capture_destination.h"

#include <filesystem>
#include <string>

#include "application/session/painting_session.h"
#include "platform/file_read.h"
#include "platform/path_kind.h"

namespace tavelu::application {

namespace {

constexpr std::string_view png_signature = "\x89PNG\r\n\x1a\n";

}  // namespace

Status check_capture_destination(std::string_view path) {
  const std::filesystem::path target{std::string(path)};
  // The link itself is classified, not what it points to, so a link to a PNG is refused too.
  switch (platform::path_kind_no_follow(target)) {
    case platform::PathKind::missing: return {};
    case platform::PathKind::symbolic_link:
      return fail(invalid_arguments_error("Capture paths must not name a symbolic link"));
    case platform::PathKind::regular_file: {
      // A file that is unreadable, empty or shorter than the eight signature bytes falls through
      // to the refusal.
      auto start = platform::read_file_prefix(target, png_signature.size());
      if (start.ok() && *start == png_signature) return {};
      break;
    }
    default: break;
  }
  return fail(invalid_arguments_error("Capture paths must name a new file or a PNG image to replace"));
}

Result<std::uint32_t> request_capture(PaintingSession& session, std::optional<std::string_view> panel,
                                      std::string_view path) {
  // Queued last, so a refused path leaves no request behind.
  TAVELU_TRY(check_capture_path_length(path));
  TAVELU_TRY(check_capture_destination(path));
  return queue_capture_request(session.captures, panel, path);
}

}  // namespace tavelu::application
