/*
 * Keeps the book of capture requests from queueing to outcome and writes it as JSON.
 * queue_capture_request checks a request and files it under a new id in pending;
 * finish_capture_request later moves it to the bounded recent list as saved or failed. The image
 * itself is not made here: the caller reports its size or failure as a CaptureOutcome.
 */
#include "application/session/capture_requests.h"

#include <limits>
#include <utility>


namespace tavelu::application {

namespace {

// Indexed by the numeric value of CaptureRequest::Status, so the names must stay in the order of
// that enum.
constexpr std::string_view status_names[] = {"queued", "saved", "failed"};

// The first `count` characters of a UTF-8 text (the whole text when it is shorter).
std::string first_characters(const std::string& text, std::size_t count) {
  std::size_t end = 0, characters = 0;
  while (end < text.size() && characters < count) {
    // Takes the lead byte, then its continuation bytes (10xxxxxx), so the cut never splits a
    // character. For "aéb" and a count of 2, end goes from 0 to 1 to 3.
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  return text.substr(0, end);
}

}  // namespace

Status check_capture_path_length(std::string_view path) {
  if (path.empty() || path.size() > capture_path_max_bytes)
    return fail(invalid_arguments_error("Capture paths must contain 1 to 32768 UTF-8 bytes"));
  return {};
}

Result<std::uint32_t> queue_capture_request(CaptureRequests& book, std::optional<std::string_view> panel,
                                            std::string_view path) {
  TAVELU_TRY(check_capture_path_length(path));
  // The checks all come before the first change to the book, so a refused request uses up no id.
  if (book.pending.size() >= capture_pending_limit)
    return fail(new_action_error("capture_queue_full",
                                 "Wait for pending captures to finish before requesting another capture"));
  // The id 4294967295 can still be given out; the next request is refused, so ids never wrap round
  // to one already used.
  if (book.last_request_id >= std::numeric_limits<std::uint32_t>::max())
    return fail(new_action_error("capture_id_limit", "Capture request identities are exhausted for this session"));
  const auto id = static_cast<std::uint32_t>(++book.last_request_id);
  CaptureRequest request;
  request.request_id = id;
  if (panel) request.panel = std::string(*panel);
  request.path = std::string(path);
  book.pending.emplace(id, std::move(request));
  return id;
}

void finish_capture_request(CaptureRequests& book, std::uint32_t request_id, const CaptureOutcome& outcome) {
  const auto found = book.pending.find(request_id);
  // An unknown id, or one already finished, is ignored, so a repeated outcome adds no second entry
  // to recent.
  if (found == book.pending.end()) return;
  // Moved out before the erase, which invalidates the iterator.
  CaptureRequest request = std::move(found->second);
  book.pending.erase(found);
  // A reported failure wins over any size given with it, and its text is cut by characters, not
  // bytes.
  if (outcome.failure) {
    request.status = CaptureRequest::Status::failed;
    request.error = first_characters(*outcome.failure, capture_error_max_characters);
  } else if (outcome.width == 0 || outcome.height == 0) {
    request.status = CaptureRequest::Status::failed;
    request.error = "Capture produced an empty image";
  } else {
    request.status = CaptureRequest::Status::saved;
    request.width = outcome.width;
    request.height = outcome.height;
  }
  // Dropping the oldest entry before adding keeps the list from growing past its limit.
  if (book.recent.size() >= capture_recent_limit) book.recent.pop_front();
  book.recent.push_back(std::move(request));
}

json::Value capture_request_to_json(const CaptureRequest& request) {
  json::Value value = json::Value::object();
  value["request_id"] = request.request_id;
  value["target"] = request.panel ? "panel" : "workspace";
  if (request.panel) value["panel"] = *request.panel;
  value["path"] = request.path;
  value["status"] = std::string(status_names[static_cast<std::size_t>(request.status)]);
  // Finishing sets the size only for a saved capture and the error only for a failed one, so these
  // keys appear only where they apply.
  if (request.width) value["width"] = *request.width;
  if (request.height) value["height"] = *request.height;
  if (request.error) value["error"] = *request.error;
  return value;
}

json::Value capture_requests_to_json(const CaptureRequests& book) {
  json::Value pending = json::Value::array();
  for (const auto& [id, request] : book.pending) pending.push_back(capture_request_to_json(request));
  json::Value recent = json::Value::array();
  for (const CaptureRequest& request : book.recent) recent.push_back(capture_request_to_json(request));
  // Repeats the newest finished request for convenience, and is null until one has finished.
  json::Value last = book.recent.empty() ? json::Value(nullptr) : capture_request_to_json(book.recent.back());
  return json::Value{{"pending", std::move(pending)}, {"recent", std::move(recent)}, {"last", std::move(last)}};
}

}  // namespace tavelu::application
