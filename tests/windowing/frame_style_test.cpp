/*
 * Checks the frame settings as values in a FrameStyle, without a real window. The backdrop and the
 * zoomed state together choose the margins, the zoomed state alone chooses the corners, and
 * colours are stored with their bytes reordered. The style bits are compared as JSON.
 */
#include "windowing/frame_style.h"

#include <gtest/gtest.h>

namespace tavelu::windowing {
namespace {

TEST(FrameStyle, BackdropMarginsAndCornersFollowTheZoomedState) {
  struct Case {
    const char* name;
    std::uint32_t backdrop;
    bool zoomed;
    FrameMargins margins;
    std::uint32_t corner;
  };
  const Case cases[] = {
      {"no backdrop, restored", backdrop_none, false, {1, 1, 1, 1}, corner_round_small},
      {"no backdrop, maximised", backdrop_none, true, {0, 0, 0, 0}, corner_square},
      {"backdrop, restored", backdrop_transient, false, {-1, -1, -1, -1}, corner_round_small},
      {"backdrop, maximised", backdrop_transient, true, {-1, -1, -1, -1}, corner_square},
      {"an unknown backdrop type counts as none", 0, false, {1, 1, 1, 1}, corner_round_small},
  };
  // A fresh style for each row, so no margin or corner carries over. With a backdrop the margins
  // are -1 in both states; without one they are 1, or 0 when maximised.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameStyle style;
    style.backdrop_type = c.backdrop;
    set_window_backdrop(style, c.zoomed);
    EXPECT_EQ(style.margins, c.margins);
    EXPECT_EQ(style.corner, c.corner);
  }
}

TEST(FrameStyle, TheBorderColourIsStoredWithRedAndBlueSwapped) {
  EXPECT_EQ(colorref_from_rgb(initial_border_rgb), 0x493E30u);
  FrameStyle style;
  apply_window_frame_style(style, 0x3A3644, true, false);
  // 0x3A3644 has red 3A and blue 44; they change places and green 36 stays.
  EXPECT_EQ(style.border_colorref, 0x44363Au);
  EXPECT_TRUE(style.dark);
  EXPECT_EQ(style.applications, 1u);
  EXPECT_EQ(style.margins, (FrameMargins{1, 1, 1, 1}));
  EXPECT_EQ(system_transparency_enabled(), 2);
}

TEST(FrameStyle, StyleBitsOfAWindowWithoutASystemFrame) {
  const json::Value bits = describe_window_style_bits({.resize_frame = true});
  EXPECT_EQ(bits, json::Value::parse(R"({"native_caption_bits":0,"native_edge_bits":0,"sunken_client_edge":false,
      "sizing_edge":false,"resize_frame":true,"system_menu":false,"minimize_box":false,"maximize_box":false})"));
  const json::Value framed = describe_window_style_bits(
      {.caption = true, .client_edge = true, .window_edge = true, .system_menu = true});
  EXPECT_EQ(framed["native_caption_bits"], 0xC00000);
  // Both edge flags are reported in one number, so setting the client edge and the window edge
  // together gives 0x300.
  EXPECT_EQ(framed["native_edge_bits"], 0x300);
  EXPECT_EQ(framed["sunken_client_edge"], true);
}

}  // namespace
}  // namespace tavelu::windowing
