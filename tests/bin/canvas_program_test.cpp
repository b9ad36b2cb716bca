// The canvas of the desktop program on a virtual X screen: a drag paints a
// stroke, the document at 100 % on whole pixels shows exactly the canvas's
// own picture over the checker, and the view bar's Zoom In and Fit to
// Window change what is shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/base64.h"
#include "common/json/json.h"
#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path desktop = TAVELU_DESKTOP;
const fs::path cli = TAVELU_CLI;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

constexpr int document_width = 200;
constexpr int document_height = 120;
// The graphite theme's colour behind the document.
constexpr std::uint32_t backdrop_colour = 0x131217FFu;

Result<json::Value, std::string> call(const fs::path& endpoint, const std::string& action, const json::Value& args) {
  auto text = json::to_text(args);
  auto ran = platform::run_program({cli.string(), "call", action, text ? text.value() : std::string("{}"), "--attach", endpoint.string()},
                                   {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                    .own_process_group = false});
  if (!ran) return fail(ran.error().text);
  if (!ran->status.success()) return fail(ran->output);
  auto value = json::parse(ran->output);
  if (!value) return fail("unreadable answer: " + ran->output);
  return std::move(value).value();
}

// The canvas as canvas.snapshot renders it: straight RGBA.
Result<RgbaImage, std::string> snapshot(const fs::path& endpoint, const fs::path& folder) {
  auto answer = call(endpoint, "canvas.snapshot", json::Value::object());
  if (!answer) return fail(answer.error());
  const json::Value& result = (*answer)["result"];
  if (!result.contains("data")) return fail("no data");
  const auto bytes = decode_canonical_base64(result["data"].get<std::string>(), 64u << 20);
  if (!bytes) return fail("not base64");
  const fs::path file = folder / "snapshot.png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                               static_cast<std::streamsize>(bytes->size()));
  return read_png(file);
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

TEST(XvfbDesktop, TheCanvasPaintsAndShowsTheDocumentPixelForPixel) {
  const fs::path folder = desktop_test_folder(folders, "desktop-canvas");
  const fs::path config = folder / "C";
  const fs::path endpoint = config / "session.json";
  auto session = XvfbSession::start({desktop.string(), "--config-dir", config.string()}, folder);
  ASSERT_TRUE(session.ok()) << session.error();
  const auto window = session->wait_for_window("Untitled — TaVeLu", 30s);
  ASSERT_TRUE(window.has_value());
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(endpoint) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(endpoint));
  const auto frame = session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, 10s);
  ASSERT_TRUE(frame.has_value());

  ASSERT_TRUE(call(endpoint, "canvas.new", json::Value{{"width", document_width}, {"height", document_height}}).ok());
  ASSERT_TRUE(call(endpoint, "view.set", json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}}).ok());
  // Where the canvas lies in the dock: the backdrop's extent around the
  // small document, the view bar strip under it.
  std::this_thread::sleep_for(300ms);
  auto layout = session->screenshot();
  ASSERT_TRUE(layout.ok()) << layout.error();
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int y = 0; y < frame->height; ++y)
    for (int x = 0; x < frame->width; ++x)
      if (layout->pixel(static_cast<std::uint32_t>(frame->x + x), static_cast<std::uint32_t>(frame->y + y)) ==
          backdrop_colour) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
  ASSERT_GT(x1, x0) << "no canvas backdrop on screen";
  // 100 %, with the image's corner on a whole pixel.
  const double centre_x = (x0 + x1) / 2.0;
  const double centre_y = (y0 + y1) / 2.0;
  const double left = centre_x - document_width / 2.0;
  const double top = centre_y - document_height / 2.0;
  const double pan_x = std::floor(left) - left;
  const double pan_y = std::floor(top) - top;
  ASSERT_TRUE(call(endpoint, "view.set", json::Value{{"zoom", 1.0}, {"pan_x", pan_x}, {"pan_y", pan_y}, {"fit", false}})
                  .ok());
  const int image_x = frame->x + static_cast<int>(std::floor(left));
  const int image_y = frame->y + static_cast<int>(std::floor(top));

  auto before = snapshot(endpoint, folder);
  ASSERT_TRUE(before.ok()) << before.error();
  ASSERT_TRUE(session->drag({image_x + 30, image_y + 30}, {image_x + 170, image_y + 90}, 12).ok());
  // The stroke lands in the document.
  bool painted = false;
  RgbaImage after;
  for (int attempt = 0; attempt < 50 && !painted; ++attempt) {
    std::this_thread::sleep_for(50ms);
    auto shot = snapshot(endpoint, folder);
    ASSERT_TRUE(shot.ok()) << shot.error();
    after = std::move(shot).value();
    painted = after.rgba != before->rgba;
  }
  ASSERT_TRUE(painted) << "the drag painted nothing";
  std::uint32_t partial = 0;
  for (std::uint32_t y = 0; y < after.height; ++y)
    for (std::uint32_t x = 0; x < after.width; ++x) {
      const std::uint32_t a = after.pixel(x, y) & 0xFF;
      partial += a != 0 && a != 255 ? 1 : 0;
    }
  EXPECT_GT(partial, 0u) << "the stroke has soft edges to compare";

  // The screen shows the snapshot over the checker, pixel for pixel.
  std::this_thread::sleep_for(300ms);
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
  const int bar_y = frame->y + y1 + 14;
  ASSERT_TRUE(session->xdotool({"mousemove", std::to_string(frame->x + x1 - 76), std::to_string(bar_y), "click", "1"}).ok());
  json::Value view;
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::this_thread::sleep_for(50ms);
    view = view_now(endpoint);
    if (view.is_object() && view["zoom"].get<double>() > 1.2) break;
  }
  EXPECT_FLOAT_EQ(view["zoom"].get<float>(), 1.25f) << view.dump();
  EXPECT_EQ(view["fit"], false);
  auto zoomed = session->screenshot();
  ASSERT_TRUE(zoomed.ok());
  ASSERT_TRUE(write_png(folder / "canvas-zoomed.png", *zoomed).ok());
  EXPECT_NE(zoomed->rgba, screen->rgba);

  ASSERT_TRUE(session->xdotool({"mousemove", std::to_string(frame->x + x1 - 355), std::to_string(bar_y), "click", "1"}).ok());
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::this_thread::sleep_for(50ms);
    view = view_now(endpoint);
    if (view.is_object() && view["fit"] == true) break;
  }
  EXPECT_EQ(view["fit"], true) << view.dump();
  EXPECT_GT(view["zoom"].get<double>(), 4.0);
  EXPECT_LE(view["zoom"].get<double>(), 8.0);
  std::this_thread::sleep_for(300ms);
  auto fitted = session->screenshot();
  ASSERT_TRUE(fitted.ok());
  ASSERT_TRUE(write_png(folder / "canvas-fit.png", *fitted).ok());
  EXPECT_NE(fitted->rgba, zoomed->rgba);
}

}  // namespace
}  // namespace tavelu::test
