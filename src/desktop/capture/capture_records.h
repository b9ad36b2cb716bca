#pragma once
// Screenshots of our windows cross threads as values: a capture waits on
// the GUI thread for its window's image, goes to the writer thread as a job
// and comes back as a result, which the update step matches to the capture
// by its token, its origin and its destination.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "i18n/composed_text.h"
#include "ui/frame_clock.h"

namespace tavelu::desktop {

// The main window's viewport id; floating windows have their own.
inline constexpr std::uint64_t main_viewport_id = ~std::uint64_t{0};

// A desktop capture, or one an action requested (its id in the session's
// book of capture requests).
struct CaptureOrigin {
  std::optional<std::uint32_t> request_id;

  bool operator==(const CaptureOrigin&) const = default;
};

// Saved with the image's size, or failed with a text (a message, or one
// the program composed, shown translated on the status line).
struct CaptureOutcome {
  std::optional<i18n::ComposedText> failure;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  static CaptureOutcome saved(std::uint32_t width, std::uint32_t height) { return {std::nullopt, width, height}; }
  static CaptureOutcome failed(i18n::ComposedText text) { return {std::move(text), 0, 0}; }
  bool ok() const { return !failure; }
  bool operator==(const CaptureOutcome&) const = default;
};

// RGBA8, rows top down.
struct CaptureImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// New for every capture and compared as a value: it goes out with the
// screenshot request and comes back with the image and the result.
using CaptureToken = std::uint64_t;
CaptureToken new_capture_token();

// A capture of the main window (a workspace or the preview capture), on
// the GUI thread.
struct PendingCapture {
  CaptureOrigin origin;
  std::filesystem::path destination;
  std::uint64_t viewport = main_viewport_id;
  // The 30-second time-out before read-back counts from here.
  ui::Instant created{};
  // Set once, when the capture is given to the writer.
  std::shared_ptr<std::atomic<bool>> handed_over = std::make_shared<std::atomic<bool>>(false);
  CaptureToken token = new_capture_token();
  std::shared_ptr<const CaptureImage> image;
  bool screenshot_asked = false;
};

PendingCapture new_pending_capture(CaptureOrigin origin, std::filesystem::path destination, ui::Instant created);

struct CaptureJob {
  CaptureOrigin origin;
  std::filesystem::path destination;
  std::uint64_t viewport = main_viewport_id;
  std::shared_ptr<const CaptureImage> image;
  CaptureToken token = 0;
};

struct CaptureResult {
  CaptureOrigin origin;
  std::filesystem::path destination;
  CaptureOutcome outcome;
  std::uint64_t viewport = main_viewport_id;
  CaptureToken token = 0;
};

}  // namespace tavelu::desktop
