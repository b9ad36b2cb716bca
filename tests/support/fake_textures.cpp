/*
 * Keeps a tightly packed RGBA copy of each texture under its name, together with a log of the
 * uploads that were accepted. A full or partial upload passes the shared ui check first, then
 * copies its rows, then adds its log entry, so a refused call changes neither pixels, ids nor log.
 * The pixel getters return pointers into the stored map, so releasing the name ends their life.
 */
#include "support/fake_textures.h"

#include <algorithm>

namespace tavelu::test {

namespace {

// Checks no bounds itself: both callers run the ui check before coming here. A stride of 0 means
// packed rows. With a target 8 pixels wide and a rect at x 2, y 1, the first row lands at byte (1
// * 8 + 2) * 4 = 40.
void copy_rows(std::vector<std::uint8_t>& target, std::uint32_t target_width, ui::PixelRect rect,
               std::span<const std::uint8_t> rgba, std::size_t stride) {
  const std::size_t row = static_cast<std::size_t>(rect.width) * 4;
  if (stride == 0) stride = row;
  for (std::uint32_t y = 0; y < rect.height; ++y) {
    const std::size_t at = ((static_cast<std::size_t>(rect.y) + y) * target_width + rect.x) * 4;
    std::copy_n(rgba.data() + y * stride, row, target.data() + at);
  }
}

}  // namespace

void fake_premultiplied_blend(const ImDrawList*, const ImDrawCmd*) {}

Result<ui::TextureInfo, std::string> FakeTextureRegistry::upload(std::string_view name, std::uint32_t width,
                                                                 std::uint32_t height,
                                                                 std::span<const std::uint8_t> rgba,
                                                                 std::size_t stride, ui::TextureOptions options) {
  auto checked = ui::check_texture_upload(width, height, rgba, stride);
  if (!checked) return fail(std::move(checked).error());
  auto found = textures_.find(name);
  ui::TextureId id = next_id_;
  // The id survives a new upload only at the same size: 4x4 gets 100, 4x4 again keeps 100, 8x8
  // then takes 101. The options are replaced either way.
  if (found != textures_.end() && found->second.info.width == width && found->second.info.height == height) {
    id = found->second.info.id;
  } else {
    ++next_id_;
  }
  Stored stored{{id, width, height, options}, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  copy_rows(stored.rgba, width, {0, 0, width, height}, rgba, stride);
  textures_.insert_or_assign(std::string(name), std::move(stored));
  uploads_.push_back(Upload{std::string(name), UploadKind::full, {0, 0, width, height}, id});
  return ui::TextureInfo{id, width, height, options};
}

Result<void, std::string> FakeTextureRegistry::update(std::string_view name, ui::PixelRect rect,
                                                      std::span<const std::uint8_t> rgba, std::size_t stride) {
  const auto found = textures_.find(name);
  if (found == textures_.end()) return fail(ui::no_texture_named(name));
  auto checked = ui::check_texture_update(found->second.info, rect, rgba, stride);
  if (!checked) return checked;
  copy_rows(found->second.rgba, found->second.info.width, rect, rgba, stride);
  uploads_.push_back(Upload{std::string(name), UploadKind::rectangle, rect, found->second.info.id});
  return {};
}

std::optional<ui::TextureInfo> FakeTextureRegistry::find(std::string_view name) const {
  const auto found = textures_.find(name);
  if (found == textures_.end()) return std::nullopt;
  return found->second.info;
}

// An unknown name is ignored. The id is not handed out again, since the counter only grows, and
// the log keeps its entries.
void FakeTextureRegistry::release(std::string_view name) {
  const auto found = textures_.find(name);
  if (found != textures_.end()) textures_.erase(found);
}

const std::vector<std::uint8_t>* FakeTextureRegistry::pixels(std::string_view name) const {
  const auto found = textures_.find(name);
  return found == textures_.end() ? nullptr : &found->second.rgba;
}

// Scans by id because the map is keyed by name; `info` is written only on a match.
const std::vector<std::uint8_t>* FakeTextureRegistry::pixels_of(ui::TextureId id, ui::TextureInfo& info) const {
  for (const auto& [name, stored] : textures_)
    if (stored.info.id == id) {
      info = stored.info;
      return &stored.rgba;
    }
  return nullptr;
}

}  // namespace tavelu::test
