#pragma once
// The system clipboard over the CLIPBOARD selection: a copy offers the
// image as "image/png" and as "image/bmp" (a BMP file around the V5 bitmap)
// and the origin record beside them; a paste reads "image/png" when offered,
// else "image/bmp", and never falls back to the other after a failure.
// Every call checks first that it runs on the thread that made the
// clipboard and that the connection is up.

#include <memory>
#include <string_view>
#include <thread>

#include "platform/system_clipboard.h"
#include "windowing/clipboard_codec.h"
#include "windowing/selection_transport.h"

namespace tavelu::windowing {

inline constexpr std::string_view png_target = "image/png";
inline constexpr std::string_view bmp_target = "image/bmp";
inline constexpr std::string_view origin_target = "TaVeLu.Image.v1";

class SelectionClipboard final : public platform::SystemClipboardService {
 public:
  // Owned by the calling thread from now on.
  SelectionClipboard(SelectionTransport& transport, ClipboardPngCodec& png);
  // The same, keeping the transport for its own life.
  SelectionClipboard(std::unique_ptr<SelectionTransport> transport, ClipboardPngCodec& png);

  Result<platform::SystemClipboardFormats, std::string> query() override;
  Result<platform::SystemClipboardImage, std::string> read() override;
  Result<platform::SystemClipboardPublication, std::string> publish(std::span<const std::uint32_t> pixels,
                                                                    std::uint64_t width, std::uint64_t height,
                                                                    std::string_view origin_record) override;

 private:
  Result<void, std::string> check_access() const;

  std::unique_ptr<SelectionTransport> owned_;
  SelectionTransport& transport_;
  ClipboardPngCodec& png_;
  std::thread::id owner_;
};

}  // namespace tavelu::windowing
