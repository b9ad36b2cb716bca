#pragma once
// The system clipboard's PNG through the program's one PNG writer and
// reader (the export encoder; import's pre-validation and decoder), handed
// to the window system's clipboard, which lies below them.

#include "windowing/clipboard_codec.h"

namespace tavelu::desktop {

class ClipboardPng final : public windowing::ClipboardPngCodec {
 public:
  Result<std::vector<std::uint8_t>, std::string> encode(std::span<const std::uint32_t> pixels, std::uint32_t width,
                                                        std::uint32_t height) override;
  Result<windowing::ClipboardImage, std::string> decode(std::span<const std::uint8_t> png) override;
};

}  // namespace tavelu::desktop
