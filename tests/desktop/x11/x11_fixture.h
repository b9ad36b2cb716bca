#pragma once
// What the X11 tests share: the other program's side (the Python peer with
// xclip and Pillow), xdotool, and digests of layer words as RGBA bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "application/builtin_session.h"
#include "common/json/json.h"
#include "platform/child_process.h"
#include "reference_script.h"
#include "support/xvfb_session.h"

namespace tavelu::desktop::testing {

// The peer's one JSON line; empty when it fails.
inline nlohmann::json peer(const std::string& arguments) {
  const auto lines = tavelu::testing::reference_json_lines("tests/desktop/x11/clipboard_peer.py " + arguments);
  return lines.empty() ? nlohmann::json() : lines.front();
}

inline bool run_quietly(const std::vector<std::string>& argv) {
  auto done = platform::run_program(argv);
  return done.ok() && done->status.success();
}

// Layer words as the bytes R, G, B, A, hashed.
inline std::string rgba_digest(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(words.size() * 4);
  for (std::uint32_t w : words) {
    bytes.push_back(static_cast<std::uint8_t>(w >> 16));
    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    bytes.push_back(static_cast<std::uint8_t>(w));
    bytes.push_back(static_cast<std::uint8_t>(w >> 24));
  }
  return application::testing::sha256_hex(bytes.data(), bytes.size());
}

// The desktop tests' one wait on a condition.
using tavelu::test::eventually;

}  // namespace tavelu::desktop::testing
