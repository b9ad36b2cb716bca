#pragma once
// The pixels last copied inside the running program, with their digest, and
// the one JSON object every result that reports them carries under
// "clipboard".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::engine {

struct SessionClipboardPayload {
  std::vector<uint32_t> pixels;  // width x height
  uint64_t width = 0;
  uint64_t height = 0;
  // Where the block was taken from in its source canvas, and that canvas's size.
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  uint64_t source_width = 0;
  uint64_t source_height = 0;
  std::string digest;  // hexadecimal SHA-256 of the payload
};

// Built once and never changed; shared by the session and whoever uses it.
using SharedSessionClipboard = std::shared_ptr<const SessionClipboardPayload>;

// Where a block of pixels came from.
struct ClipboardPlacement {
  uint64_t width = 0;
  uint64_t height = 0;
  int64_t origin_x = 0;
  int64_t origin_y = 0;
  uint64_t source_width = 0;
  uint64_t source_height = 0;
};

// Sides 1..4096, width x height pixels, a source of 1..4096 per side that
// holds the block at a non-negative origin; else "Invalid clipboard payload
// bounds". Takes the pixels over and computes the digest.
Result<SharedSessionClipboard, std::string> build_session_clipboard_payload(std::vector<uint32_t> pixels,
                                                                            const ClipboardPlacement& placement);

// SHA-256 of the digest prefix, the six sizes and origin values as
// little-endian u32 (width, height, origin x, origin y, source width,
// source height) and every pixel word little-endian, as lower-case hex.
std::string session_clipboard_digest(const std::vector<uint32_t>& pixels, const ClipboardPlacement& placement);

// {"available": false, "scope": "session"} without a payload, else the content.
json::Value write_session_clipboard_status_json(const SharedSessionClipboard& payload);
json::Value write_clipboard_content_json(const SessionClipboardPayload& payload);

}  // namespace tavelu::engine
