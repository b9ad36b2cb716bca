#pragma once
// The session's book of screenshot requests: each request's identity, the
// ones waiting for the desktop (at most 128) and the latest 128 the desktop
// finished, saved or failed. Touched on the session's thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

inline constexpr std::size_t capture_pending_limit = 128;
inline constexpr std::size_t capture_recent_limit = 128;
inline constexpr std::size_t capture_path_max_bytes = 32768;
inline constexpr std::size_t capture_error_max_characters = 4096;

struct CaptureRequest {
  enum class Status : std::uint8_t { queued, saved, failed };

  std::uint32_t request_id = 0;
  // Present for a panel's window; absent for the whole workspace.
  std::optional<std::string> panel;
  std::string path;
  Status status = Status::queued;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::optional<std::string> error;
};

struct CaptureRequests {
  std::map<std::uint32_t, CaptureRequest> pending;
  // Finished requests, oldest first.
  std::deque<CaptureRequest> recent;
  // Ids are this plus one; never reused, never used by a refused request.
  std::uint64_t last_request_id = 0;
};

// "Capture paths must contain 1 to 32768 UTF-8 bytes".
Status check_capture_path_length(std::string_view path);
// The path's length, then room in the book, then a free identity; the
// request waits under its new id.
Result<std::uint32_t> queue_capture_request(CaptureRequests& book, std::optional<std::string_view> panel,
                                            std::string_view path);

// What the desktop's attempt at a request came to: an image of this size
// written, or the failure's text.
struct CaptureOutcome {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<std::string> failure;
};
// Moves a pending request to the finished ones; an id not pending is ignored.
void finish_capture_request(CaptureRequests& book, std::uint32_t request_id, const CaptureOutcome& outcome);

json::Value capture_request_to_json(const CaptureRequest& request);
// {"pending" by ascending id, "recent" oldest first, "last": the newest
// finished request or null}.
json::Value capture_requests_to_json(const CaptureRequests& book);

}  // namespace tavelu::application
