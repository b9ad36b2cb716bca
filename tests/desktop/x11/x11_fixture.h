#pragma once
// What the X11 tests share: the other program's side (the Python peer with
// xclip and Pillow), xdotool, and digests of layer words as RGBA bytes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "application/builtin_session.h"
#include "common/json/json.h"
#include "platform/child_process.h"
#include "reference_script.h"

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

// Waits up to `limit` for `done`, checking every few milliseconds; long by
// default, so that a loaded machine only makes the wait longer.
template <typename Done>
bool eventually(Done done, std::chrono::milliseconds limit = std::chrono::seconds(90)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace tavelu::desktop::testing
