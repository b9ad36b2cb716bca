#pragma once
// The system clipboard as the desktop program offers it to its session: an
// image in the formats other programs read, and beside it the program's own
// origin record. The desktop's window bridge implements it; the console
// program has none. Called only on the thread that owns the session.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tavelu::platform {

// How clients name the system clipboard in answers ("scope").
inline constexpr std::string_view system_clipboard_scope = "windows";
// The longest origin record the clipboard carries beside an image.
inline constexpr std::size_t system_clipboard_origin_limit = 1024;

// Which image formats the clipboard offers now.
struct SystemClipboardFormats {
  bool available = false;
  bool png = false;
  bool dibv5 = false;
  bool dib = false;
};

struct SystemClipboardImage {
  std::uint64_t width = 0;  // 1..4096
  std::uint64_t height = 0;
  std::vector<std::uint32_t> pixels;  // width x height, the document's RGBA8 words
  std::string format;                 // "png", "dibv5" or "dib": where it came from
  // The bytes stored in the program's own format, when present.
  std::optional<std::string> origin_record;
};

// What a publication placed.
struct SystemClipboardPublication {
  bool png = false;
  bool dibv5 = false;
  bool origin_metadata = false;
  std::vector<std::string> warnings;
};

class SystemClipboardService {
 public:
  virtual ~SystemClipboardService() = default;
  // Each fails with a message for the user.
  virtual Result<SystemClipboardFormats, std::string> query() = 0;
  virtual Result<SystemClipboardImage, std::string> read() = 0;
  // Puts the image in every format and the origin record beside it (at most
  // system_clipboard_origin_limit bytes).
  virtual Result<SystemClipboardPublication, std::string> publish(std::span<const std::uint32_t> pixels,
                                                                  std::uint64_t width, std::uint64_t height,
                                                                  std::string_view origin_record) = 0;
};

}  // namespace tavelu::platform
