/*
 * Draws Dear ImGui draw data into an RGBA image on the CPU, so a test can look at pixels without a
 * graphics device. rasterize_draw_data() fills the background, then walks the draw lists and their
 * commands in order, picks a texture for a command and hands its triangles one by one to
 * triangle(). That order matters, because a triangle is blended over the pixels already there.
 */
#include "support/draw_data_raster.h"

#include <algorithm>
#include <cmath>

#include "support/fake_textures.h"

namespace tavelu::test {

namespace {

struct Colour {
  float r, g, b, a;
};

Colour unpack(ImU32 c) {
  return Colour{static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f,
                static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
                static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f,
                static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f};
}

// Rounds to the nearest step and clamps: 0.5 becomes 127.5 and then 128, and a sum above 1 stays
// at 255.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

// Borrows its pixels, four bytes each and row by row, so their owner must outlive it. sample()
// needs a width and height of at least 1.
struct Texture {
  const unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  ImTextureID id = nullptr;

  Colour sample(float u, float v) const {
    // Takes one pixel without filtering. With a width of 4, u = 0.5 gives 2, while u = 1 gives 4
    // and is clamped to 3, the last column.
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(height)), 0, height - 1);
    const unsigned char* p = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return Colour{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
};

// Straight: the colour times its alpha over what lies under it;
// premultiplied: the colour as it is.
void triangle(RgbaImage& image, const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, const ImVec4& clip,
              const Texture* texture, bool premultiplied) {
  // Twice the signed area; its sign follows the winding. Dividing the weights by it makes them
  // positive inside for either winding, and a triangle with almost no area is skipped before that
  // division.
  const float area = (b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (b.pos.y - a.pos.y) * (c.pos.x - a.pos.x);
  if (std::fabs(area) < 1e-6f) return;
  // The box is cut to the clip rectangle and the image, which keeps the pixel index below in
  // range; an empty box draws nothing.
  const float left = std::max({std::min({a.pos.x, b.pos.x, c.pos.x}), clip.x, 0.0f});
  const float top = std::max({std::min({a.pos.y, b.pos.y, c.pos.y}), clip.y, 0.0f});
  const float right = std::min({std::max({a.pos.x, b.pos.x, c.pos.x}), clip.z, static_cast<float>(image.width)});
  const float bottom = std::min({std::max({a.pos.y, b.pos.y, c.pos.y}), clip.w, static_cast<float>(image.height)});
  const Colour ca = unpack(a.col), cb = unpack(b.col), cc = unpack(c.col);
  for (int y = static_cast<int>(std::floor(top)); y < static_cast<int>(std::ceil(bottom)); ++y) {
    for (int x = static_cast<int>(std::floor(left)); x < static_cast<int>(std::ceil(right)); ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = static_cast<float>(y) + 0.5f;
      // The box was rounded outwards, so centres just outside the clip rectangle are dropped here.
      // A centre exactly on its right or bottom edge is outside.
      if (px < clip.x || px >= clip.z || py < clip.y || py >= clip.w) continue;
      const float w0 = ((b.pos.x - px) * (c.pos.y - py) - (b.pos.y - py) * (c.pos.x - px)) / area;
      const float w1 = ((c.pos.x - px) * (a.pos.y - py) - (c.pos.y - py) * (a.pos.x - px)) / area;
      const float w2 = 1.0f - w0 - w1;
      if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
      Colour s{ca.r * w0 + cb.r * w1 + cc.r * w2, ca.g * w0 + cb.g * w1 + cc.g * w2,
               ca.b * w0 + cb.b * w1 + cc.b * w2, ca.a * w0 + cb.a * w1 + cc.a * w2};
      if (texture != nullptr) {
        const Colour t = texture->sample(a.uv.x * w0 + b.uv.x * w1 + c.uv.x * w2, a.uv.y * w0 + b.uv.y * w1 + c.uv.y * w2);
        s = Colour{s.r * t.r, s.g * t.g, s.b * t.b, s.a * t.a};
      }
      std::uint8_t* d = &image.rgba[(static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4];
      // Straight red of 1 at alpha 0.5 over black gives 1 * 0.5 + 0 * 0.5, stored as 128;
      // premultiplied red arrives as 0.5 and gives the same.
      const float keep = 1.0f - s.a;
      const float own = premultiplied ? 1.0f : s.a;
      d[0] = byte(s.r * own + d[0] / 255.0f * keep);
      d[1] = byte(s.g * own + d[1] / 255.0f * keep);
      d[2] = byte(s.b * own + d[2] / 255.0f * keep);
      d[3] = 255;
    }
  }
}

}  // namespace

RgbaImage rasterize_draw_data(const ImDrawData& data, ImFontAtlas& atlas, ImU32 background,
                              const FakeTextureRegistry* textures) {
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(std::max(0.0f, data.DisplaySize.x));
  image.height = static_cast<std::uint32_t>(std::max(0.0f, data.DisplaySize.y));
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  const Colour back = unpack(background);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = byte(back.r);
    image.rgba[i + 1] = byte(back.g);
    image.rgba[i + 2] = byte(back.b);
    image.rgba[i + 3] = 255;
  }
  Texture font;
  unsigned char* pixels = nullptr;
  atlas.GetTexDataAsRGBA32(&pixels, &font.width, &font.height);
  font.pixels = pixels;
  font.id = atlas.TexID;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    // Starts again as straight for each list and changes only at the two callbacks, which are
    // compared by address and not called.
    bool premultiplied = false;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback == &fake_premultiplied_blend) premultiplied = true;
      if (cmd.UserCallback == ImDrawCallback_ResetRenderState) premultiplied = false;
      if (cmd.UserCallback != nullptr) continue;
      // Declared out here because texture may point to it until the triangles are drawn. A texture
      // that is neither the font nor registered stays null, and only the vertex colours are used.
      Texture registered;
      const Texture* texture = cmd.TextureId == font.id ? &font : nullptr;
      ui::TextureInfo info;
      const auto id = static_cast<ui::TextureId>(reinterpret_cast<std::uintptr_t>(cmd.TextureId));
      if (texture == nullptr && textures != nullptr)
        if (const std::vector<std::uint8_t>* held = textures->pixels_of(id, info)) {
          registered = Texture{held->data(), static_cast<int>(info.width), static_cast<int>(info.height), cmd.TextureId};
          texture = &registered;
        }
      // Three indices make a triangle, and VtxOffset is added to each because they count from the
      // command's own first vertex.
      for (unsigned int e = 0; e + 2 < cmd.ElemCount; e += 3) {
        const ImDrawIdx* idx = &list.IdxBuffer[static_cast<int>(cmd.IdxOffset + e)];
        const ImDrawVert& a = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + idx[0])];
        const ImDrawVert& b = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + idx[1])];
        const ImDrawVert& c = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + idx[2])];
        triangle(image, a, b, c, cmd.ClipRect, texture, premultiplied);
      }
    }
  }
  return image;
}

}  // namespace tavelu::test
