// The "clipboard" object of copy, cut, paste and the clipboard status.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/json/json.h"
#include "engine/clipboard/session_clipboard.h"

namespace tavelu::engine {
namespace {

std::string text_of(const json::Value& value) { return json::to_text(value).value(); }

TEST(SessionClipboardJson, AnEmptyClipboardIsUnavailable) {
  EXPECT_EQ(text_of(write_session_clipboard_status_json(nullptr)), R"({"available":false,"scope":"session"})");
}

TEST(SessionClipboardJson, APayloadReportsItsBlockWithSortedKeys) {
  auto payload = std::make_shared<SessionClipboardPayload>();
  payload->pixels.assign(200, 0xFF000000u);
  payload->width = 10;
  payload->height = 20;
  payload->origin_x = -3;
  payload->origin_y = 5;
  payload->source_width = 640;
  payload->source_height = 480;
  payload->digest = std::string(64, 'a');
  const std::string expected = R"({"available":true,"bytes":800,"height":20,"origin":[-3,5],"scope":"session",)"
                               R"("sha256":")" + std::string(64, 'a') +
                               R"(","source_size":[640,480],"width":10})";
  EXPECT_EQ(text_of(write_session_clipboard_status_json(payload)), expected);
  EXPECT_EQ(text_of(write_clipboard_content_json(*payload)), expected);
}

}  // namespace
}  // namespace tavelu::engine
