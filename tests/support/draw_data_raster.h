#pragma once
// A picture of what a headless frame drew: Dear ImGui's triangles filled in
// software over a background, the font texture sampled from its atlas,
// the fake registry's textures from their pixels when it is given, and
// every other texture as white; the commands between the fake registry's
// premultiplied blend and the next render-state reset blend premultiplied.
// Close enough to the GL backend to look at
// a layout; not a reference for pixel values.

#include <imgui.h>

#include "support/rgba_image.h"

namespace tavelu::test {

class FakeTextureRegistry;

// With `textures`, the textures it holds are sampled (nearest) too.
RgbaImage rasterize_draw_data(const ImDrawData& data, ImFontAtlas& atlas, ImU32 background,
                              const FakeTextureRegistry* textures = nullptr);

}  // namespace tavelu::test
