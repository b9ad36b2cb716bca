#pragma once
// A texture registry that keeps the pixels in memory and records every
// upload, with the same checks as the real one. Its premultiplied blend is
// `fake_premultiplied_blend`, which the software picture of a headless
// frame (draw_data_raster.h) honours.

#include <map>
#include <string>
#include <vector>

#include "ui/texture_registry.h"

namespace tavelu::test {

// Does nothing itself: it marks the draw commands that blend premultiplied.
void fake_premultiplied_blend(const ImDrawList*, const ImDrawCmd*);

class FakeTextureRegistry final : public ui::TextureRegistry {
 public:
  enum class UploadKind { full, rectangle };
  struct Upload {
    std::string name;
    UploadKind kind = UploadKind::full;
    ui::PixelRect rect;  // the whole texture for a full upload
    ui::TextureId id = 0;
  };

  Result<ui::TextureInfo, std::string> upload(std::string_view name, std::uint32_t width, std::uint32_t height,
                                              std::span<const std::uint8_t> rgba, std::size_t stride,
                                              ui::TextureOptions options = {}) override;
  Result<void, std::string> update(std::string_view name, ui::PixelRect rect, std::span<const std::uint8_t> rgba,
                                   std::size_t stride) override;
  std::optional<ui::TextureInfo> find(std::string_view name) const override;
  void release(std::string_view name) override;
  ImDrawCallback premultiplied_blend() const override { return &fake_premultiplied_blend; }

  const std::vector<Upload>& uploads() const { return uploads_; }
  // The texture's pixels as they stand, rows top down without padding.
  const std::vector<std::uint8_t>* pixels(std::string_view name) const;
  // The same by the id a draw command names, with its size.
  const std::vector<std::uint8_t>* pixels_of(ui::TextureId id, ui::TextureInfo& info) const;

 private:
  struct Stored {
    ui::TextureInfo info;
    std::vector<std::uint8_t> rgba;
  };
  std::map<std::string, Stored, std::less<>> textures_;
  std::vector<Upload> uploads_;
  ui::TextureId next_id_ = 100;
};

}  // namespace tavelu::test
