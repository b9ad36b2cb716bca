#pragma once
// GL textures by name, in the GL object space all our windows share.
// Uploads happen on the GUI thread with any of our contexts current (the
// shared one is made current when none is).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/frame_damage.h"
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

  // Texels changed since the change numbered `since`, for a window that
  // keeps its last picture; absent when the oldest of them is forgotten.
  std::optional<std::vector<ui::TextureChange>> changes_since(std::uint64_t since) const;
  std::uint64_t last_change() const { return last_change_; }

 private:
  void note(ui::TextureChange change);

  std::function<void()> ensure_context_;
  std::map<std::string, ui::TextureInfo, std::less<>> textures_;
  // The latest changes, numbered; a window behind the oldest draws whole.
  std::deque<std::pair<std::uint64_t, ui::TextureChange>> changes_;
  std::uint64_t last_change_ = 0;
};

}  // namespace tavelu::windowing
