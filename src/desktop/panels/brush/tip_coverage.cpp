/*
 * Renders a brush tip's dab into a texture. The preset is packed into a request, the provider's
 * preview function fills a buffer with one coverage byte per pixel, and the bytes are widened to
 * four channels and uploaded. A missing preview function, a failed preview or a failed upload
 * gives no texture.
 */
#include "desktop/panels/brush/tip_coverage.h"

namespace tavelu::desktop {

TipPreviewRequest tip_preview_request(const engine::PresetParameters& tip) {
  TipPreviewRequest request{};
  if (tip.tip_bitmap) {
    // The request borrows the bitmap's bytes, so the preset must stay alive and unchanged until
    // the preview call returns.
    request.tip_bitmap = tip.tip_bitmap->alpha.data();
    request.tip_bitmap_length = tip.tip_bitmap->alpha.size();
  }
  request.tip_shape = static_cast<std::uint32_t>(tip.tip_shape);
  request.roundness = tip.tip_roundness;
  request.angle = tip.tip_angle;
  request.hardness = tip.hardness;
  request.texture = static_cast<std::uint32_t>(tip.texture);
  request.texture_scale = tip.texture_scale;
  request.texture_depth = tip.texture_depth;
  request.reserved = 0;
  return request;
}

// A coverage of 128 becomes (128, 128, 128, 128), white at about half opacity.
std::vector<std::uint8_t> tip_coverage_pixels(std::span<const std::uint8_t> coverage) {
  std::vector<std::uint8_t> pixels(coverage.size() * 4);
  for (std::size_t i = 0; i < coverage.size(); ++i)
    for (std::size_t c = 0; c < 4; ++c) pixels[4 * i + c] = coverage[i];
  return pixels;
}

std::optional<ui::TextureInfo> render_brush_tip_coverage(ui::TextureRegistry& textures,
                                                         const engine::PresetParameters& tip,
                                                         const std::optional<TipSourcesTableV1>& table,
                                                         std::string_view name) {
  if (!table || table->tip_preview == nullptr) return std::nullopt;
  const TipPreviewRequest request = tip_preview_request(tip);
  // One byte per pixel, 96 × 96 = 9216, and the provider is told this length.
  std::vector<std::uint8_t> coverage(std::size_t{tip_coverage_side} * tip_coverage_side, 0);
  // Any result but 0 counts as failure, and the buffer is dropped before anything is uploaded.
  if (table->tip_preview(&request, coverage.data(), coverage.size()) != 0) return std::nullopt;
  const std::vector<std::uint8_t> pixels = tip_coverage_pixels(coverage);
  auto uploaded = textures.upload(name, tip_coverage_side, tip_coverage_side, pixels, 0,
                                  {ui::TextureSampling::linear, ui::TextureAlpha::premultiplied});
  if (!uploaded.ok()) return std::nullopt;
  return *uploaded;
}

}  // namespace tavelu::desktop
