#pragma once
// The pixels last copied inside the running program, and the one JSON object
// every result that reports them carries under "clipboard".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/json/json.h"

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

using SharedSessionClipboard = std::shared_ptr<const SessionClipboardPayload>;

// {"available": false, "scope": "session"} without a payload, else the content.
json::Value write_session_clipboard_status_json(const SharedSessionClipboard& payload);
json::Value write_clipboard_content_json(const SessionClipboardPayload& payload);

}  // namespace tavelu::engine
