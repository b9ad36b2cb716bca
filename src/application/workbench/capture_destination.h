#pragma once
// Where a screenshot may be written: a new file, or a PNG image it replaces;
// never through a symbolic link, never over a file of another kind.

#include <optional>
#include <string_view>

#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// The path's length and destination, then the request in the session's
// book; its new id.
Result<std::uint32_t> request_capture(PaintingSession& session, std::optional<std::string_view> panel,
                                      std::string_view path);

// "invalid_arguments" for a link, or for anything there that is not a PNG
// image (a folder, another file); a missing file is fine.
Status check_capture_destination(std::string_view path);

}  // namespace tavelu::application
