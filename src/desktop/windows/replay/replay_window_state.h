#pragma once
// The Time-lapse Replay window's record, held by the application for the
// whole run: which recording it shows (the live one or the archive loaded
// last), the selected event, playback, the preview texture's key and the
// texts it shows. Closing the window keeps all of it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "desktop/windows/replay/replay_preview.h"
#include "i18n/composed_text.h"

namespace tavelu::desktop {

enum class ReplaySource : std::uint8_t { current = 0, loaded = 1 };

// "current" or "loaded", as the replay actions name a source.
const char* replay_source_name(ReplaySource source);

using ReplayHash = std::array<std::uint8_t, 32>;

// The newest event of a source as last seen, or what the preview shows.
struct ReplayEventKey {
  ReplaySource source = ReplaySource::current;
  std::uint64_t index = 0;
  ReplayHash hash{};
  bool operator==(const ReplayEventKey&) const = default;
};

struct ReplayHead {
  ReplaySource source = ReplaySource::current;
  ReplayHash hash{};
  bool operator==(const ReplayHead&) const = default;
};

inline constexpr const char* replay_preview_texture = "replay-preview";
inline constexpr float replay_default_speed = 12;

// The texture as the registry handed it out.
struct ReplayPreviewTexture {
  std::uint64_t id = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct ReplayWindow {
  std::optional<ReplayPreviewTexture> preview_texture;
  // The pixels last uploaded; their buffer is reused by the next preview.
  ReplayPreviewImage preview_pixels;
  // A catalog text, one with its values, or an error's code and message;
  // empty: nothing.
  i18n::ComposedText message;
  // The outcome of the last load or verification.
  std::optional<i18n::ComposedText> result_line;
  std::optional<ReplayEventKey> preview_key;
  std::uint64_t event_index = 0;
  double last_step_time = 0;
  // Events per second; 0 becomes the default when the window is drawn.
  float speed = 0;
  bool open = false;
  bool reset = false;
  ReplaySource source = ReplaySource::current;
  bool playing = false;
  std::optional<ReplayHead> last_seen_newest;
};

}  // namespace tavelu::desktop
