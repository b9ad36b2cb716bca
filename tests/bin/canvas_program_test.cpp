// The canvas of the desktop program on a virtual X screen: a drag paints a
// stroke, the document at 100 % on whole pixels shows exactly the canvas's
// own picture over the checker, and the view bar's Zoom In and Fit to
// Window change what is shown; a rectangle drag selects and the selection's
// dashed outline shows, with all its sides below 100 % too.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/json/json.h"
#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

constexpr int document_width = 200;
constexpr int document_height = 120;

constexpr auto call = &call_attached;

// The canvas as canvas.snapshot renders it: straight RGBA.
Result<RgbaImage, std::string> snapshot(const fs::path& endpoint, const fs::path& folder) {
  auto answer = call(endpoint, "canvas.snapshot", json::Value::object());
  if (!answer) return fail(answer.error());
  return read_snapshot((*answer)["result"], folder / "snapshot.png");
}

// The display conversion, written apart: straight alpha over the 12-pixel checker.
std::uint32_t over_checker(std::uint32_t rgba, int x, int y) {
  const bool light = ((x / 12) ^ (y / 12)) % 2 == 0;
  const std::uint32_t k[3] = {light ? 253u : 243u, light ? 253u : 245u, light ? 253u : 247u};
  const std::uint32_t a = rgba & 0xFF;
  std::uint32_t out = 0xFF;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t p = (rgba >> (24 - 8 * c)) & 0xFF;
    const std::uint32_t v = a == 255 ? p : a == 0 ? k[c] : (p * a + k[c] * (255 - a) + 127) / 255;
    out |= v << (24 - 8 * c);
  }
  return out;
}

json::Value view_now(const fs::path& endpoint) {
  auto answer = call(endpoint, "view.set", json::Value::object());
  return answer ? (*answer)["result"] : json::Value();
}

// Where the document lies on screen at 100 % on whole pixels, found from
// the backdrop around it.
struct PlacedDocument {
  int image_x = 0;
  int image_y = 0;
  int canvas_bottom = 0;
  int canvas_right = 0;
};

// At `zoom` once the canvas is found at 100 %.
Result<PlacedDocument, std::string> place_document_at_100(XvfbSession& session, const XWindowGeometry& frame,
                                                          const fs::path& endpoint, double zoom = 1.0) {
  if (!call(endpoint, "view.set", json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}}).ok())
    return fail(std::string("view.set failed"));
  if (auto drawn = frames_passed(endpoint); !drawn) return fail(drawn.error());
  auto layout = session.screenshot();
  if (!layout.ok()) return fail(layout.error());
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (layout->pixel(static_cast<std::uint32_t>(frame.x + x), static_cast<std::uint32_t>(frame.y + y)) ==
          graphite_backdrop) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
  if (x1 <= x0) return fail(std::string("no canvas backdrop on screen"));
  const double left = (x0 + x1) / 2.0 - document_width * zoom / 2.0;
  const double top = (y0 + y1) / 2.0 - document_height * zoom / 2.0;
  const double pan_x = std::floor(left) - left;
  const double pan_y = std::floor(top) - top;
  if (!call(endpoint, "view.set", json::Value{{"zoom", zoom}, {"pan_x", pan_x}, {"pan_y", pan_y}, {"fit", false}}).ok())
    return fail(std::string("view.set failed"));
  return PlacedDocument{frame.x + static_cast<int>(std::floor(left)), frame.y + static_cast<int>(std::floor(top)),
                        frame.y + y1, frame.x + x1};
}

TEST(XvfbDesktop, ARectangleDragSelectsAndTheSelectionShowsItsDashedEdge) {
  const fs::path folder = desktop_test_folder(folders, "desktop-canvas-selection");
  const fs::path config = folder / "C";
  const fs::path endpoint = config / "session.json";
  std::optional<XvfbSession> session;
  const auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const auto frame =
      session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(call(endpoint, "canvas.new", json::Value{{"width", document_width}, {"height", document_height}}).ok());
  const auto placed = place_document_at_100(*session, *frame, endpoint);
  ASSERT_TRUE(placed.ok()) << placed.error();
  ASSERT_TRUE(call(endpoint, "ui.dispatch", json::Value{{"id", "painting.mode"}, {"value", "selection_rectangle"}}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());

  // From document (40, 30) to (140, 90).
  ASSERT_TRUE(session->drag({placed->image_x + 40, placed->image_y + 30}, {placed->image_x + 140, placed->image_y + 90}, 12)
                  .ok());
  const bool active = eventually([&] {
    auto state = call(endpoint, "canvas.state", json::Value::object());
    EXPECT_TRUE(state.ok()) << state.error();
    return !state.ok() || (*state)["result"]["selection"]["active"] == true;
  });
  ASSERT_TRUE(active) << "no selection after the drag";

  // The edge in 4-pixel dashes of white and black, the inside untouched,
  // once the screen shows it.
  auto screen = session->screenshot();
  const auto shown = [&](int x, int y) {
    return screen->pixel(static_cast<std::uint32_t>(placed->image_x + x), static_cast<std::uint32_t>(placed->image_y + y));
  };
  eventually([&] {
    if (!screen.ok() || shown(40, 30) == 0x000000FFu) return true;
    (void)frames_passed(endpoint, 1);
    screen = session->screenshot();
    return false;
  });
  ASSERT_TRUE(screen.ok()) << screen.error();
  ASSERT_TRUE(write_png(folder / "selection-ants.png", *screen).ok());
  // The bounds are the edge's: dashes at (40, 30) and (139, 89), none
  // just outside. Dash phase: ⌊x / 4⌋ + ⌊y / 4⌋ even is white; (40, 30)
  // gives 10 + 7.
  EXPECT_EQ(shown(40, 30), 0x000000FFu);
  EXPECT_EQ(shown(39, 30), over_checker(0x00000000u, 39, 30));
  EXPECT_EQ(shown(140, 89), over_checker(0x00000000u, 140, 89));
  EXPECT_EQ(shown(40, 32), 0xFFFFFFFFu);
  EXPECT_EQ(shown(44, 30), 0xFFFFFFFFu);
  EXPECT_EQ(shown(139, 89), 0xFFFFFFFFu);
  EXPECT_EQ(shown(139, 87), 0x000000FFu);
  EXPECT_EQ(shown(42, 32), over_checker(0x00000000u, 42, 32));
  EXPECT_EQ(shown(90, 60), over_checker(0x00000000u, 90, 60));
  EXPECT_EQ(shown(20, 20), over_checker(0x00000000u, 20, 20));

  // Back to the brush: its outline (radius 6 at 100 %) follows the pointer.
  ASSERT_TRUE(call(endpoint, "ui.dispatch", json::Value{{"id", "painting.mode"}, {"value", "brush"}}).ok());
  const auto at = [&](const RgbaImage& image, int x, int y) {
    return image.pixel(static_cast<std::uint32_t>(placed->image_x + x), static_cast<std::uint32_t>(placed->image_y + y));
  };
  // The screen once the pointer is at (x, y) and it is `ready` (document
  // pixel (dx, dy) no longer shows the bare checker): the frames after the
  // motion draw it.
  const auto shown_when = [&](int x, int y,
                              const std::function<bool(const RgbaImage&)>& ready) -> Result<RgbaImage, std::string> {
    auto moved = session->step({"mousemove", std::to_string(placed->image_x + x), std::to_string(placed->image_y + y)});
    if (!moved.ok()) return fail(moved.error());
    Result<RgbaImage, std::string> shot = fail(std::string("no screenshot"));
    int attempt = 0;
    eventually([&] {
      if (auto drawn = frames_passed(endpoint, 1); !drawn) {
        shot = fail(drawn.error());
        return true;
      }
      shot = session->screenshot();
      if (!shot.ok() || ready(*shot)) return true;
      // A tool's outline follows pointer motion: nudge it by a pixel now
      // and then, should a motion have come before the tool.
      if (++attempt % 10 == 0)
        (void)session->step({"mousemove", std::to_string(placed->image_x + x + (attempt / 10) % 2),
                             std::to_string(placed->image_y + y)});
      return false;
    });
    // A nudge may have left the pointer a pixel off; a click that follows
    // must land on (x, y).
    (void)session->step({"mousemove", std::to_string(placed->image_x + x), std::to_string(placed->image_y + y)});
    return shot;
  };
  const auto outline_at = [&](int x, int y, int dx, int dy) {
    return shown_when(x, y, [&](const RgbaImage& shot) { return at(shot, dx, dy) != over_checker(0x00000000u, dx, dy); });
  };
  const auto loupe_pixels = [&](const RgbaImage& shot) {
    std::uint32_t changed = 0;
    for (int y = 20; y < 80; ++y)
      for (int x = 85; x < 140; ++x) changed += at(shot, x, y) != over_checker(0x00000000u, x, y) ? 1u : 0u;
    return changed;
  };
  auto first = outline_at(20, 100, 26, 100);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(write_png(folder / "brush-outline.png", *first).ok());
  auto second = outline_at(170, 100, 176, 100);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_NE(at(*first, 26, 100), over_checker(0x00000000u, 26, 100));
  EXPECT_EQ(at(*first, 20, 100), over_checker(0x00000000u, 20, 100));
  EXPECT_EQ(at(*second, 26, 100), over_checker(0x00000000u, 26, 100));
  EXPECT_NE(at(*second, 176, 100), over_checker(0x00000000u, 176, 100));

  // The eyedropper shows its loupe up and to the right of the pointer.
  ASSERT_TRUE(call(endpoint, "tool.select", json::Value{{"tool", "picker"}}).ok());
  auto loupe = shown_when(60, 100, [&](const RgbaImage& shot) { return loupe_pixels(shot) > 1000u; });
  ASSERT_TRUE(loupe.ok()) << loupe.error();
  ASSERT_TRUE(write_png(folder / "eyedropper-loupe.png", *loupe).ok());
  EXPECT_GT(loupe_pixels(*loupe), 1000u);

  // Symmetry placement: the candidate axis follows the pointer and a click
  // puts the brush's vertical axis there.
  ASSERT_TRUE(call(endpoint, "tool.select", json::Value{{"tool", "brush"}}).ok());
  ASSERT_TRUE(call(endpoint, "brush.symmetry.place", json::Value::object()).ok());
  auto placing = outline_at(150, 60, 150, 100);
  ASSERT_TRUE(placing.ok()) << placing.error();
  ASSERT_TRUE(write_png(folder / "symmetry-placement.png", *placing).ok());
  ASSERT_TRUE(session->step({"click", "1"}).ok());
  json::Value brush;
  eventually([&] {
    auto answer = call(endpoint, "brush.set", json::Value::object());
    EXPECT_TRUE(answer.ok()) << answer.error();
    if (!answer.ok()) return true;
    brush = (*answer)["result"];
    return brush.value("symmetry", "") == "vertical";
  });
  EXPECT_EQ(brush.value("symmetry", ""), "vertical") << brush.dump();
  EXPECT_NEAR(brush.value("symmetry_x", 0.0), 0.75, 1e-6) << brush.dump();
}

// The screen once `ready` holds for it, or the last one taken when it
// never does.
Result<RgbaImage, std::string> screen_when(XvfbSession& session, const std::function<bool(const RgbaImage&)>& ready) {
  Result<RgbaImage, std::string> shot = fail(std::string("no screenshot"));
  (void)eventually([&] {
    shot = session.screenshot();
    return !shot.ok() || ready(*shot);
  });
  return shot;
}

// A premultiplied texel over an opaque colour, as written apart from the
// program: p + d · (255 − a) / 255 per channel, rounded.
std::uint32_t premultiplied_over(std::uint32_t texel, std::uint32_t under) {
  const std::uint32_t a = texel & 0xFF;
  std::uint32_t out = 0xFF;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t p = (texel >> (24 - 8 * c)) & 0xFF;
    const std::uint32_t d = (under >> (24 - 8 * c)) & 0xFF;
    out |= static_cast<std::uint32_t>(std::lround(p + d * (255.0 - a) / 255.0)) << (24 - 8 * c);
  }
  return out;
}

TEST(XvfbDesktop, TheSelectionTintShowsItsColourAndItsEdgeStaysHardWhenZoomed) {
  const fs::path folder = desktop_test_folder(folders, "desktop-canvas-selection-look");
  const fs::path endpoint = folder / "C" / "session.json";
  std::optional<XvfbSession> session;
  const auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const auto frame = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(call(endpoint, "canvas.new", json::Value{{"width", document_width}, {"height", document_height}}).ok());
  const auto placed = place_document_at_100(*session, *frame, endpoint);
  ASSERT_TRUE(placed.ok()) << placed.error();
  ASSERT_TRUE(call_each_attached(endpoint, {{"selection.shape", json::Value{{"kind", "rectangle"}, {"mode", "replace"},
                                                                             {"x", 40}, {"y", 30}, {"width", 100},
                                                                             {"height", 60}}},
                                            {"view.selection_overlay", json::Value::object()}}));
  ASSERT_TRUE(session->step({"mousemove", std::to_string(frame->x + 2), std::to_string(frame->y + 2)}).ok());

  // The tint of an unselected pixel: (244, 49, 85) at alpha 142,
  // premultiplied (136, 27, 47, 142), over the light and the dark cell.
  constexpr std::uint32_t tint = 0x881B2F8Eu;
  const auto shown = [&](const RgbaImage& image, int x, int y) {
    return image.pixel(static_cast<std::uint32_t>(placed->image_x + x), static_cast<std::uint32_t>(placed->image_y + y));
  };
  const std::uint32_t light = premultiplied_over(tint, over_checker(0, 5, 5));
  const std::uint32_t dark = premultiplied_over(tint, over_checker(0, 17, 5));
  EXPECT_EQ(light, 0xF88B9FFFu);  // (248, 139, 159)
  auto tinted = screen_when(*session, [&](const RgbaImage& image) { return shown(image, 5, 5) == light; });
  ASSERT_TRUE(tinted.ok()) << tinted.error();
  ASSERT_TRUE(write_png(folder / "selection-tint.png", *tinted).ok());
  EXPECT_EQ(shown(*tinted, 5, 5), light);
  EXPECT_EQ(shown(*tinted, 17, 5), dark);
  EXPECT_EQ(shown(*tinted, 190, 110), premultiplied_over(tint, over_checker(0, 190, 110)));
  // Selected pixels stay clear.
  EXPECT_EQ(shown(*tinted, 90, 60), over_checker(0, 90, 60));

  // Back to the outline, at 400 %: each texel of the edge covers 4 × 4
  // screen pixels, whole.
  ASSERT_TRUE(call(endpoint, "view.selection_overlay", json::Value::object()).ok());
  const auto zoomed = place_document_at_100(*session, *frame, endpoint, 4.0);
  ASSERT_TRUE(zoomed.ok()) << zoomed.error();
  const auto at4 = [&](const RgbaImage& image, int sx, int sy) {
    return image.pixel(static_cast<std::uint32_t>(zoomed->image_x + sx), static_cast<std::uint32_t>(zoomed->image_y + sy));
  };
  // Document row 31 across the left edge: pixels 39 (outside), 40 (the
  // edge: ⌊40 / 4⌋ + ⌊31 / 4⌋ odd, a black dash) and 41 (inside, not on
  // the edge), all three in the dark checker cell.
  const std::uint32_t cell = over_checker(0, 39, 31);
  const int row = 4 * 31 + 2;
  auto edge = screen_when(*session, [&](const RgbaImage& image) { return at4(image, 4 * 40 + 1, row) == 0x000000FFu; });
  ASSERT_TRUE(edge.ok()) << edge.error();
  ASSERT_TRUE(write_png(folder / "selection-edge-400.png", *edge).ok());
  for (int sx = 4 * 39; sx < 4 * 42; ++sx) {
    const std::uint32_t expected = sx >= 4 * 40 && sx < 4 * 41 ? 0x000000FFu : cell;
    EXPECT_EQ(at4(*edge, sx, row), expected) << "screen column " << sx << " of the document";
  }
  for (int sy = 4 * 30; sy < 4 * 31; ++sy) EXPECT_EQ(at4(*edge, 4 * 40 + 2, sy), 0x000000FFu) << sy;
}

// One side of a selection's outline on screen, from what a screenshot
// shows in a band of a few pixels across the side's line: how much of the
// side holds dash pixels (opaque white or black) and the lengths of the
// dashes along it, those cut by the ends left out.
struct ShownSide {
  double covered = 0;
  std::vector<int> dashes;
};

// The side from (x0, y0) along `step` over `length` pixels, the band
// running `across` it.
ShownSide shown_side(const RgbaImage& image, int x0, int y0, int step_x, int step_y, int length) {
  constexpr int band = 3;
  const int across_x = step_y;
  const int across_y = step_x;
  ShownSide side;
  int hits = 0;
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < length; ++i) {
    std::uint32_t found = 0;
    for (int d = -band; d <= band && found == 0; ++d) {
      const std::uint32_t p = image.pixel(static_cast<std::uint32_t>(x0 + step_x * i + across_x * d),
                                          static_cast<std::uint32_t>(y0 + step_y * i + across_y * d));
      if (p == 0xFFFFFFFFu || p == 0x000000FFu) found = p;
    }
    hits += found != 0 ? 1 : 0;
    colours.push_back(found);
  }
  side.covered = length > 0 ? static_cast<double>(hits) / length : 0;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= colours.size(); ++i) {
    if (i < colours.size() && colours[i] == colours[start]) continue;
    if (start > 0 && i < colours.size() && colours[start] != 0) side.dashes.push_back(static_cast<int>(i - start));
    start = i;
  }
  return side;
}

TEST(XvfbDesktop, EverySideOfASelectionShowsBelowActualPixels) {
  // The overlay of a 1200 × 900 document has 1024 × 768 texels; at these
  // zooms a texel is narrower than a screen pixel.
  const fs::path folder = desktop_test_folder(folders, "desktop-canvas-selection-zoomed-out");
  const fs::path endpoint = folder / "C" / "session.json";
  std::optional<XvfbSession> session;
  const auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const auto frame = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(call_each_attached(endpoint, {{"canvas.new", json::Value{{"width", 1200}, {"height", 900}}},
                                            {"selection.shape", json::Value{{"kind", "rectangle"}, {"mode", "replace"},
                                                                            {"x", 200}, {"y", 150}, {"width", 400},
                                                                            {"height", 300}}}}));
  ASSERT_TRUE(session->step({"mousemove", std::to_string(frame->x + 2), std::to_string(frame->y + 2)}).ok());
  // The canvas's centre, from the backdrop around the document at 25 %.
  ASSERT_TRUE(call(endpoint, "view.set", json::Value{{"zoom", 0.25}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto layout = session->screenshot();
  ASSERT_TRUE(layout.ok()) << layout.error();
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int y = frame->y; y < frame->y + frame->height; ++y)
    for (int x = frame->x; x < frame->x + frame->width; ++x)
      if (layout->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) == graphite_backdrop) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
  ASSERT_LT(x0, x1) << "no canvas backdrop on screen";
  const double cx = (x0 + x1) / 2.0;
  const double cy = (y0 + y1) / 2.0;

  // The fit zooms of the default window and of a 960 × 680 one, and 25 %;
  // whether a texel falls between the screen's samples depends on where
  // the picture starts within a pixel, so each zoom is tried at eight
  // offsets an eighth of a pixel apart.
  for (const double zoom : {0.74, 0.486, 0.25})
    for (int eighth = 0; eighth < 8; ++eighth) {
      SCOPED_TRACE("zoom " + std::to_string(zoom) + ", offset " + std::to_string(eighth) + "/8");
      // The rectangle's centre, document (400, 300), on the canvas's centre.
      const double offset = eighth / 8.0;
      ASSERT_TRUE(call(endpoint, "view.set",
                       json::Value{{"zoom", zoom},
                                   {"pan_x", 200.0 * zoom + offset},
                                   {"pan_y", 150.0 * zoom + offset},
                                   {"fit", false}})
                      .ok());
      const double left = cx + offset - 200.0 * zoom;
      const double top = cy + offset - 150.0 * zoom;
      const int l = static_cast<int>(std::floor(left));
      const int t = static_cast<int>(std::floor(top));
      const int r = static_cast<int>(std::floor(left + 400.0 * zoom)) - 1;
      const int b = static_cast<int>(std::floor(top + 300.0 * zoom)) - 1;
      // Each side without the few pixels at its corners.
      const int w = r - l + 1 - 8;
      const int h = b - t + 1 - 8;
      const auto sides = [&](const RgbaImage& image) {
        return std::array<ShownSide, 4>{shown_side(image, l, t + 4, 0, 1, h), shown_side(image, r, t + 4, 0, 1, h),
                                        shown_side(image, l + 4, t, 1, 0, w), shown_side(image, l + 4, b, 1, 0, w)};
      };
      // White and black in dashes of about 4 screen pixels. The outline
      // built for the zoom before stays on show until this zoom's one is
      // built, with whole sides in dashes of that zoom's length: the screen
      // is read once every side shows this zoom's dashes.
      const auto dashed = [](const ShownSide& side) {
        return side.dashes.size() >= 4u &&
               std::all_of(side.dashes.begin(), side.dashes.end(), [](int dash) { return dash >= 3 && dash <= 6; });
      };
      auto shot = screen_when(*session, [&](const RgbaImage& image) {
        for (const ShownSide& side : sides(image))
          if (side.covered < 0.9 || !dashed(side)) return false;
        return true;
      });
      ASSERT_TRUE(shot.ok()) << shot.error();
      if (eighth == 0) {
        ASSERT_TRUE(
            write_png(folder / ("selection-edge-" + std::to_string(std::lround(zoom * 1000)) + ".png"), *shot).ok());
      }
      const char* names[] = {"left", "right", "top", "bottom"};
      const auto shown = sides(*shot);
      for (std::size_t s = 0; s < shown.size(); ++s) {
        EXPECT_GE(shown[s].covered, 0.9) << names[s] << " side";
        EXPECT_GE(shown[s].dashes.size(), 4u) << names[s] << " side";
        for (const int dash : shown[s].dashes) {
          EXPECT_GE(dash, 3) << names[s] << " side";
          EXPECT_LE(dash, 6) << names[s] << " side";
        }
      }
    }
}

TEST(XvfbDesktop, TheCanvasPaintsAndShowsTheDocumentPixelForPixel) {
  const fs::path folder = desktop_test_folder(folders, "desktop-canvas");
  const fs::path config = folder / "C";
  const fs::path endpoint = config / "session.json";
  std::optional<XvfbSession> session;
  const auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const auto frame =
      session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());

  ASSERT_TRUE(call(endpoint, "canvas.new", json::Value{{"width", document_width}, {"height", document_height}}).ok());
  const auto placed = place_document_at_100(*session, *frame, endpoint);
  ASSERT_TRUE(placed.ok()) << placed.error();
  const int image_x = placed->image_x;
  const int image_y = placed->image_y;

  auto before = snapshot(endpoint, folder);
  ASSERT_TRUE(before.ok()) << before.error();
  ASSERT_TRUE(session->drag({image_x + 30, image_y + 30}, {image_x + 170, image_y + 90}, 12).ok());
  // The stroke lands in the document.
  bool painted = false;
  RgbaImage after;
  eventually([&] {
    auto shot = snapshot(endpoint, folder);
    EXPECT_TRUE(shot.ok()) << shot.error();
    if (!shot.ok()) return true;
    after = std::move(shot).value();
    painted = after.rgba != before->rgba;
    return painted;
  });
  ASSERT_TRUE(painted) << "the drag painted nothing";
  std::uint32_t partial = 0;
  for (std::uint32_t y = 0; y < after.height; ++y)
    for (std::uint32_t x = 0; x < after.width; ++x) {
      const std::uint32_t a = after.pixel(x, y) & 0xFF;
      partial += a != 0 && a != 255 ? 1 : 0;
    }
  EXPECT_GT(partial, 0u) << "the stroke has soft edges to compare";

  // The screen shows the snapshot over the checker, pixel for pixel, once
  // the brush outline has left with the pointer.
  ASSERT_TRUE(session->step({"mousemove", std::to_string(frame->x + 2), std::to_string(frame->y + 2)}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto screen = session->screenshot();
  ASSERT_TRUE(screen.ok()) << screen.error();
  ASSERT_TRUE(write_png(folder / "canvas-100.png", *screen).ok());
  std::uint32_t differ = 0;
  for (int y = 0; y < document_height; ++y)
    for (int x = 0; x < document_width; ++x) {
      const std::uint32_t shown = screen->pixel(static_cast<std::uint32_t>(image_x + x), static_cast<std::uint32_t>(image_y + y));
      const std::uint32_t expected = over_checker(after.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), x, y);
      if (shown != expected && differ++ < 5) ADD_FAILURE() << "at " << x << "," << y << std::hex << " shown " << shown << " expected " << expected;
    }
  EXPECT_EQ(differ, 0u);

  // Zoom In, then Fit to Window, through the view bar.
  // The strip's buttons counted from the canvas's right edge.
  const int bar_y = placed->canvas_bottom + 14;
  ASSERT_TRUE(session->click({placed->canvas_right - 76, bar_y}).ok());
  json::Value view;
  eventually([&] {
    view = view_now(endpoint);
    return view.is_object() && view["zoom"].get<double>() > 1.2;
  });
  EXPECT_FLOAT_EQ(view["zoom"].get<float>(), 1.25f) << view.dump();
  EXPECT_EQ(view["fit"], false);
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto zoomed = session->screenshot();
  ASSERT_TRUE(zoomed.ok());
  ASSERT_TRUE(write_png(folder / "canvas-zoomed.png", *zoomed).ok());
  EXPECT_NE(zoomed->rgba, screen->rgba);

  ASSERT_TRUE(session->click({placed->canvas_right - 355, bar_y}).ok());
  // The flag first, then the zoom the canvas fits in its next frames.
  eventually([&] {
    view = view_now(endpoint);
    return view.is_object() && view["fit"] == true && view["zoom"].get<double>() > 1.3;
  });
  EXPECT_EQ(view["fit"], true) << view.dump();
  EXPECT_GT(view["zoom"].get<double>(), 4.0);
  EXPECT_LE(view["zoom"].get<double>(), 8.0);
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto fitted = session->screenshot();
  ASSERT_TRUE(fitted.ok());
  ASSERT_TRUE(write_png(folder / "canvas-fit.png", *fitted).ok());
  EXPECT_NE(fitted->rgba, zoomed->rgba);
}

}  // namespace
}  // namespace tavelu::test
