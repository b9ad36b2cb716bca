#pragma once
// GL textures by name, in the GL object space all our windows share.
// Uploads happen on the GUI thread with any of our contexts current (the
// shared one is made current when none is).

#include <functional>
#include <map>
#include <string>

#include "ui/texture_registry.h"

namespace tavelu::windowing {

class GlTextureRegistry final : public ui::TextureRegistry {
 public:
  // `ensure_context` makes one of the sharing contexts current when none is.
  explicit GlTextureRegistry(std::function<void()> ensure_context) : ensure_context_(std::move(ensure_context)) {}
  ~GlTextureRegistry() override;
  GlTextureRegistry(const GlTextureRegistry&) = delete;
  GlTextureRegistry& operator=(const GlTextureRegistry&) = delete;

  Result<ui::TextureInfo, std::string> upload(std::string_view name, std::uint32_t width, std::uint32_t height,
                                              std::span<const std::uint8_t> rgba, std::size_t stride,
                                              ui::TextureOptions options = {}) override;
  Result<void, std::string> update(std::string_view name, ui::PixelRect rect, std::span<const std::uint8_t> rgba,
                                   std::size_t stride) override;
  std::optional<ui::TextureInfo> find(std::string_view name) const override;
  void release(std::string_view name) override;
  ImDrawCallback premultiplied_blend() const override;
  // Deletes every texture (before the shared context goes).
  void release_all();

 private:
  std::function<void()> ensure_context_;
  std::map<std::string, ui::TextureInfo, std::less<>> textures_;
};

}  // namespace tavelu::windowing
