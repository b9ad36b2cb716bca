/*
 * Keeps a map from names to GL textures and a numbered log of what changed in them. Uploads and
 * updates check their input first, then make a context current, send the pixels, flush, and log
 * the touched area; releases log a change of size zero. A window's render passes the last number
 * it saw to the log and redraws just the damaged parts, or the whole picture when the log no
 * longer reaches back that far. GL work relies on `ensure_context_` having run first in the same
 * call.
 */
#include "windowing/gl_textures.h"

#include <GL/gl.h>

#include <vector>

namespace tavelu::windowing {

namespace {

constexpr std::size_t changes_kept = 512;

// Rows as GL wants them: whole pixels apart. A stride that is not a whole
// number of pixels is packed into `packed` first.
const std::uint8_t* unpack_rows(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba,
                                std::size_t stride, std::vector<std::uint8_t>& packed) {
  // The result points either into `rgba` or into `packed`, so both must outlive the GL call that
  // reads it. For width 3 a row is 12 bytes: stride 16 gives a row length of 4 pixels with no
  // copy, while stride 14 is copied into tight 12-byte rows.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (stride == 0) stride = row;
  if (stride % 4 == 0) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(stride / 4));
    return rgba.data();
  }
  packed.resize(row * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::copy_n(rgba.data() + y * stride, row, packed.data() + y * row);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return packed.data();
}

// The draw list's commands after this one blend premultiplied texels, until
// the backend's render state is reset; alpha blends as the backend's does.
void blend_premultiplied(const ImDrawList*, const ImDrawCmd*) { glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

}  // namespace

GlTextureRegistry::~GlTextureRegistry() { release_all(); }

Result<ui::TextureInfo, std::string> GlTextureRegistry::upload(std::string_view name, std::uint32_t width,
                                                               std::uint32_t height,
                                                               std::span<const std::uint8_t> rgba,
                                                               std::size_t stride, ui::TextureOptions options) {
  auto checked = ui::check_texture_upload(width, height, rgba, stride);
  if (!checked) return fail(std::move(checked).error());
  ensure_context_();
  auto found = textures_.find(name);
  // A texture of the same size keeps its id and gets new texels. Another size gets a new texture;
  // `found` is reset because the erase invalidates it and the test below must take the creating
  // branch.
  if (found != textures_.end() && (found->second.width != width || found->second.height != height)) {
    const auto old = static_cast<GLuint>(found->second.id);
    glDeleteTextures(1, &old);
    textures_.erase(found);
    found = textures_.end();
  }
  GLuint id = 0;
  if (found == textures_.end()) {
    glGenTextures(1, &id);
    if (id == 0) return fail(std::string("The texture could not be created"));
  } else {
    id = static_cast<GLuint>(found->second.id);
  }
  glBindTexture(GL_TEXTURE_2D, id);
  const GLint filter = options.sampling == ui::TextureSampling::nearest ? GL_NEAREST : GL_LINEAR;
  // No mipmaps are uploaded, and GL's default minifying filter needs them: without this the
  // texture would be incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> packed;
  const std::uint8_t* pixels = unpack_rows(width, height, rgba, stride, packed);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
  // The row length is context state that outlasts this call; left set, it would skew later uploads
  // that expect tight rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Other contexts draw it next: the upload must have reached the server.
  glFlush();
  const ui::TextureInfo info{id, width, height, options};
  // Overwrites an existing entry too, since a same-sized upload may bring different options.
  textures_.insert_or_assign(std::string(name), info);
  note(ui::TextureChange{id, std::nullopt, width, height});
  return info;
}

Result<void, std::string> GlTextureRegistry::update(std::string_view name, ui::PixelRect rect,
                                                    std::span<const std::uint8_t> rgba, std::size_t stride) {
  const auto found = textures_.find(name);
  if (found == textures_.end()) return fail(ui::no_texture_named(name));
  auto checked = ui::check_texture_update(found->second, rect, rgba, stride);
  if (!checked) return checked;
  ensure_context_();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(found->second.id));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> packed;
  const std::uint8_t* pixels = unpack_rows(rect.width, rect.height, rgba, stride, packed);
  glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(rect.x), static_cast<GLint>(rect.y),
                  static_cast<GLsizei>(rect.width), static_cast<GLsizei>(rect.height), GL_RGBA, GL_UNSIGNED_BYTE,
                  pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glFlush();
  // Logs the rectangle alone, where an upload logs no rectangle, so less of a window need be
  // redrawn.
  note(ui::TextureChange{found->second.id, rect, found->second.width, found->second.height});
  return {};
}

std::optional<ui::TextureInfo> GlTextureRegistry::find(std::string_view name) const {
  const auto found = textures_.find(name);
  if (found == textures_.end()) return std::nullopt;
  return found->second;
}

void GlTextureRegistry::release(std::string_view name) {
  const auto found = textures_.find(name);
  if (found == textures_.end()) return;
  ensure_context_();
  const auto id = static_cast<GLuint>(found->second.id);
  glDeleteTextures(1, &id);
  note(ui::TextureChange{found->second.id, std::nullopt, 0, 0});
  textures_.erase(found);
}

ImDrawCallback GlTextureRegistry::premultiplied_blend() const { return &blend_premultiplied; }

void GlTextureRegistry::release_all() {
  // With nothing left this returns before touching GL, so the destructor can run after the
  // contexts are gone, provided `release_all` was called while they existed.
  if (textures_.empty()) return;
  ensure_context_();
  for (const auto& [name, info] : textures_) {
    const auto id = static_cast<GLuint>(info.id);
    glDeleteTextures(1, &id);
    note(ui::TextureChange{info.id, std::nullopt, 0, 0});
  }
  textures_.clear();
}

void GlTextureRegistry::note(ui::TextureChange change) {
  changes_.emplace_back(++last_change_, change);
  if (changes_.size() > changes_kept) changes_.pop_front();
}

std::optional<std::vector<ui::TextureChange>> GlTextureRegistry::changes_since(std::uint64_t since) const {
  std::vector<ui::TextureChange> changes;
  if (since >= last_change_) return changes;
  // Numbers are consecutive, so the front entry tells whether a gap exists. After 600 changes the
  // log holds 89 to 600: a caller at 88 gets all 512, one at 87 has missed number 88 and gets
  // nothing.
  if (changes_.empty() || changes_.front().first > since + 1) return std::nullopt;
  for (const auto& [number, change] : changes_)
    if (number > since) changes.push_back(change);
  return changes;
}

}  // namespace tavelu::windowing
