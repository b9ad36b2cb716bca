#include "engine/clipboard/session_clipboard.h"

#include "common/json/emitter.h"

namespace tavelu::engine {
namespace {

void emit_signed(json::TreeEmitter& out, int64_t value) {
  if (value < 0) {
    out.negative_integer(value);
  } else {
    out.unsigned_integer(static_cast<uint64_t>(value));
  }
}

}  // namespace

json::Value write_session_clipboard_status_json(const SharedSessionClipboard& payload) {
  if (payload) return write_clipboard_content_json(*payload);
  json::TreeEmitter out;
  out.begin_object();
  out.key("available");
  out.boolean(false);
  out.key("scope");
  out.string("session");
  out.end_object();
  return out.take();
}

json::Value write_clipboard_content_json(const SessionClipboardPayload& payload) {
  // The digest is hex text, so nothing here can be refused.
  json::TreeEmitter out;
  out.begin_object();
  out.key("available");
  out.boolean(true);
  out.key("width");
  out.unsigned_integer(payload.width);
  out.key("height");
  out.unsigned_integer(payload.height);
  out.key("origin");
  out.begin_array();
  emit_signed(out, payload.origin_x);
  emit_signed(out, payload.origin_y);
  out.end_array();
  out.key("source_size");
  out.begin_array();
  out.unsigned_integer(payload.source_width);
  out.unsigned_integer(payload.source_height);
  out.end_array();
  out.key("sha256");
  out.string(payload.digest);
  out.key("bytes");
  out.unsigned_integer(static_cast<uint64_t>(payload.pixels.size()) * 4);
  out.key("scope");
  out.string("session");
  out.end_object();
  return out.take();
}

}  // namespace tavelu::engine
