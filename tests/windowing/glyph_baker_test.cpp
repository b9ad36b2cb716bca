// Glyphs baked on the baker's thread and put into an atlas already built
// are the glyphs the atlas's builder makes for the same characters; a
// character no interface face has comes from the face the system offers
// for it; what no face has becomes the fallback glyph.

#include "windowing/glyph_baker.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include <chrono>
#include <string>
#include <vector>

#include "support/glyph_ink.h"
#include "ui/fonts/font_set.h"
#include "windowing/system_fonts.h"

namespace tavelu::windowing {
namespace {

using namespace std::chrono_literals;

class NoWaker final : public ui::Waker {
 public:
  void wake() override {}
};

// The glyph's coverage, row by row, as the atlas's pixels hold it.
std::vector<unsigned char> coverage(ImFontAtlas& atlas, const ImFontGlyph& glyph) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  std::vector<unsigned char> out;
  const int x0 = static_cast<int>(std::lround(glyph.U0 * static_cast<float>(width)));
  const int x1 = static_cast<int>(std::lround(glyph.U1 * static_cast<float>(width)));
  const int y0 = static_cast<int>(std::lround(glyph.V0 * static_cast<float>(height)));
  const int y1 = static_cast<int>(std::lround(glyph.V1 * static_cast<float>(height)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.push_back(pixels[y * width + x]);
  return out;
}

std::vector<unsigned int> code_points(const std::string& text) {
  std::vector<unsigned int> out;
  for (const char* at = text.data(); at < text.data() + text.size();) {
    unsigned int c = 0;
    at += ImTextCharFromUtf8(&c, at, text.data() + text.size());
    out.push_back(c);
  }
  return out;
}

// Bakes `text` through the baker into the atlas of `set`.
void bake_into(GlyphBaker& baker, ui::FontSet& set, ImFontAtlas& atlas, const std::vector<unsigned int>& characters) {
  baker.request(set.generation(), set.plans(), characters);
  ASSERT_TRUE(baker.wait_until_idle(30s));
  std::vector<ui::GlyphBatch> batches = baker.take_finished();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_TRUE(set.reserve(batches[0]));
  (void)set.place(atlas, batches[0]);
}

TEST(GlyphBaker, PlacedGlyphsAreTheBuildersOwn) {
  const std::string text = "배경 선화Ωж";
  ui::FontSources sources = find_system_fonts(ui::CjkScript::simplified_chinese);
  sources.script_range = false;
  ASSERT_TRUE(sources.latin && sources.cjk);
  ui::FontSources built_sources = sources;
  built_sources.shown_text = text;
  ui::FontSet built;
  ImFontAtlas built_atlas;
  const ui::InstalledFonts built_fonts = built.install(built_atlas, built_sources, ui::FontSizes{12, 13, 16});
  ASSERT_TRUE(built.build(built_atlas, built_fonts));

  NoWaker waker;
  GlyphBaker baker(waker);
  ui::FontSet later;
  ImFontAtlas atlas;
  const ui::InstalledFonts fonts = later.install(atlas, sources, ui::FontSizes{12, 13, 16}, mapped_font_files());
  ASSERT_TRUE(later.build(atlas, fonts));
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  bake_into(baker, later, atlas, code_points(text));
  for (const unsigned int c : code_points(text)) {
    if (c == ' ') continue;
    SCOPED_TRACE(c);
    for (const auto& [mine, theirs] :
         {std::pair{fonts.body, built_fonts.body}, std::pair{fonts.strong, built_fonts.strong},
          std::pair{fonts.monospace, built_fonts.monospace}}) {
      const ImFontGlyph* placed = mine->FindGlyphNoFallback(static_cast<ImWchar>(c));
      const ImFontGlyph* expected = theirs->FindGlyphNoFallback(static_cast<ImWchar>(c));
      ASSERT_NE(placed, nullptr);
      ASSERT_NE(expected, nullptr);
      EXPECT_FLOAT_EQ(placed->X0, expected->X0);
      EXPECT_FLOAT_EQ(placed->Y0, expected->Y0);
      EXPECT_FLOAT_EQ(placed->X1, expected->X1);
      EXPECT_FLOAT_EQ(placed->Y1, expected->Y1);
      EXPECT_FLOAT_EQ(placed->AdvanceX, expected->AdvanceX);
      EXPECT_EQ(coverage(atlas, *placed), coverage(built_atlas, *expected));
    }
  }
}

// The room holds some hundred characters: a batch that does not fit takes
// no place at all (the atlas is then built again with its characters), and
// the room still takes a batch that fits after it.
TEST(GlyphBaker, ABatchTheRoomCannotHoldTakesNoPlace) {
  ui::FontSources sources = find_system_fonts(ui::CjkScript::korean);
  sources.script_range = false;
  NoWaker waker;
  GlyphBaker baker(waker);
  ui::FontSet set;
  ImFontAtlas atlas;
  const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{12, 13, 16}, mapped_font_files());
  ASSERT_TRUE(set.build(atlas, fonts));
  std::vector<unsigned int> many;
  for (unsigned int c = 0xAC00; c < 0xAC00 + 1000; ++c) many.push_back(c);
  baker.request(set.generation(), set.plans(), many);
  ASSERT_TRUE(baker.wait_until_idle(60s));
  std::vector<ui::GlyphBatch> batches = baker.take_finished();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_FALSE(set.reserve(batches[0]));
  EXPECT_TRUE(batches[0].places.empty());
  bake_into(baker, set, atlas, {0xD4DB});
  const ImFontGlyph* glyph = fonts.body->FindGlyphNoFallback(0xD4DB);
  ASSERT_NE(glyph, nullptr);
  EXPECT_GT(glyph->X1, glyph->X0);
  EXPECT_GT(test::glyph_ink(atlas, *glyph), 0.0);
}

// A character no installed face has (a code point of the Basic
// Multilingual Plane no font assigns a glyph to) is drawn as the fallback
// glyph once asked for, and is not asked for again.
TEST(GlyphBaker, WhatNoFaceHasBecomesTheFallbackGlyph) {
  ui::FontSources sources = find_system_fonts(ui::CjkScript::simplified_chinese);
  sources.script_range = false;
  NoWaker waker;
  GlyphBaker baker(waker);
  ui::FontSet set;
  ImFontAtlas atlas;
  const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{12, 13, 16}, mapped_font_files());
  ASSERT_TRUE(set.build(atlas, fonts));
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  // U+0870: a block of Arabic Extended-B no Debian font of this machine draws.
  const unsigned int nowhere = 0x0870;
  // Drawn, its block gets its characters' own placeholders first.
  ui::BlockSet blocks;
  blocks.set(nowhere >> 7);
  set.expand(atlas, blocks);
  const ImFontGlyph* waiting = fonts.body->FindGlyphNoFallback(static_cast<ImWchar>(nowhere));
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->X1, waiting->X0);
  bake_into(baker, set, atlas, {nowhere});
  for (ImFont* font : {fonts.body, fonts.strong, fonts.monospace}) {
    const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(nowhere));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->U0, font->FallbackGlyph->U0);
    EXPECT_EQ(glyph->AdvanceX, font->FallbackGlyph->AdvanceX);
  }
}

}  // namespace
}  // namespace tavelu::windowing
