// The canvas dialogs in the desktop program on a virtual X screen: New
// Canvas opened by its command creates the chosen preset's document, and
// Export PNG writes through the save dialog (a scripted zenity on the
// path) a file that pngcheck accepts and that Pillow decodes to the
// canvas's own snapshot. Screenshots of both dialogs stay in the folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/base64.h"
#include "common/json/json.h"
#include "platform/child_process.h"
#include "reference_script.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"
#include "screen_search.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path desktop = TAVELU_DESKTOP;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

constexpr auto call = &call_attached;

struct Rect {
  std::uint32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Where a window appeared between two pictures: the changed extent along
// the column and the row through (cx, cy).
std::optional<Rect> appeared(const RgbaImage& before, const RgbaImage& after, std::uint32_t cx, std::uint32_t cy) {
  Rect r{after.width, after.height, 0, 0};
  for (std::uint32_t y = 0; y < after.height; ++y)
    if (after.pixel(cx, y) != before.pixel(cx, y)) {
      r.top = std::min(r.top, y);
      r.bottom = std::max(r.bottom, y);
    }
  for (std::uint32_t x = 0; x < after.width; ++x)
    if (after.pixel(x, cy) != before.pixel(x, cy)) {
      r.left = std::min(r.left, x);
      r.right = std::max(r.right, x);
    }
  if (r.top >= r.bottom || r.left >= r.right || r.bottom - r.top < 100) return std::nullopt;
  return r;
}

struct Running {
  XvfbSession session;
  std::uint64_t window = 0;
  XWindowGeometry frame;
  fs::path endpoint;
};

Result<Running, std::string> start(const fs::path& folder, const fs::path& answer) {
  const fs::path config = folder / "C";
  const fs::path bin = folder / "bin";
  fs::create_directories(config);
  fs::create_directories(bin);
  // Two presets; the second is the default.
  std::ofstream(config / "settings.json") << R"({"new_canvas": {"default_preset": "postcard", "presets": [
      {"id": "illustration", "name": "Illustration", "width": 1200, "height": 900, "resolution_ppi": 72,
       "background": "transparent"},
      {"id": "postcard", "name": "Postcard", "width": 320, "height": 240, "resolution_ppi": 144,
       "background": "#FFFFFF"}]}})";
  // The save dialog answers the path written beside it.
  const fs::path zenity = bin / "zenity";
  std::ofstream(zenity) << "#!/bin/sh\ncat '" << answer.string() << "'\n";
  fs::permissions(zenity, fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  auto session = XvfbSession::start({"env", "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"),
                                     desktop.string(), "--config-dir", config.string()},
                                    folder);
  if (!session) return fail(session.error());
  const auto window = session->wait_for_window("Untitled — TaVeLu", patience);
  if (!window) return fail(std::string("no window"));
  const auto frame =
      session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  if (!frame) return fail(std::string("not viewable"));
  const fs::path endpoint = config / "session.json";
  if (!eventually([&] { return fs::exists(endpoint); })) return fail(std::string("no endpoint"));
  session->set_settle(
      [endpoint](const std::vector<std::string>&, const XvfbSession::Send& send) -> Result<void, std::string> {
        if (auto sent = send(); !sent) return sent;
        return frames_passed(endpoint, 1);
      });
  return Running{std::move(session).value(), *window, *frame, endpoint};
}

// Waits for a window to appear over the middle of the main window, keeps
// its picture, and clicks its primary button (first in the bottom row).
Result<Rect, std::string> click_primary_of_new_window(Running& run, const RgbaImage& before, const fs::path& shot) {
  const std::uint32_t cx = static_cast<std::uint32_t>(run.frame.x + run.frame.width / 2);
  const std::uint32_t cy = static_cast<std::uint32_t>(run.frame.y + run.frame.height / 2);
  std::optional<Rect> found;
  std::optional<Rect> last;
  std::string fault;
  // The same rectangle in two pictures with frames drawn between them: the
  // window has settled.
  const bool settled = eventually([&] {
    if (auto drawn = frames_passed(run.endpoint); !drawn) {
      fault = drawn.error();
      return true;
    }
    auto after = run.session.screenshot();
    if (!after) {
      fault = after.error();
      return true;
    }
    found = appeared(before, *after, cx, cy);
    if (found && last && found->top == last->top && found->bottom == last->bottom && found->left == last->left &&
        found->right == last->right) {
      (void)write_png(shot, *after);
      return true;
    }
    last = found;
    return false;
  });
  if (!fault.empty()) return fail(fault);
  if (!settled || !found) return fail(std::string("no window appeared"));
  // A window over the middle, clear of the main window's edges: what
  // differs is the new window, not a main window drawn differently.
  if (static_cast<int>(found->left) <= run.frame.x || static_cast<int>(found->right) >= run.frame.x + run.frame.width - 1 ||
      static_cast<int>(found->bottom) >= run.frame.y + run.frame.height - 1)
    return fail(std::string("the whole window changed, not a window over it"));
  // The bottom row: the window's margin (8 points), then a button.
  const int x = static_cast<int>(found->left) + 30;
  const int y = static_cast<int>(found->bottom) - 18;
  auto clicked = run.session.click(windowing::ScreenPoint{x, y});
  if (!clicked) return fail(clicked.error());
  return *found;
}

TEST(XvfbDesktop, NewCanvasCreatesThePresetAndExportWritesTheSnapshot) {
  const fs::path folder = desktop_test_folder(folders, "canvas-dialogs");
  const fs::path exported = folder / "exported.png";
  const fs::path answer = folder / "answer.txt";
  std::ofstream(answer) << exported.string() << "\n";
  auto run = start(folder, answer);
  ASSERT_TRUE(run.ok()) << run.error();

  // The window as it rests before the dialog opens: drawn in frames that
  // answered calls, and the same in two pictures in a row.
  ASSERT_TRUE(frames_passed(run->endpoint).ok());
  auto before = settled_screenshot(run->session);
  ASSERT_TRUE(before.ok()) << before.error();
  ASSERT_TRUE(call(run->endpoint, "ui.dispatch", json::parse(R"({"id":"command","value":"New"})").value()).ok());
  auto dialog = click_primary_of_new_window(*run, *before, folder / "new-canvas.png");
  ASSERT_TRUE(dialog.ok()) << dialog.error();
  json::Value info;
  eventually(
      [&] {
        auto answered = call(run->endpoint, "canvas.info", json::Value::object());
        EXPECT_TRUE(answered.ok()) << answered.error();
        if (!answered.ok()) return true;
        info = (*answered)["result"];
        return info["width"] == 320;
      },
      200ms);
  if (info["width"] != 320) {
    if (auto shot = run->session.screenshot()) (void)write_png(folder / "new-canvas-clicked.png", *shot);
  }
  EXPECT_EQ(info["width"], 320);
  EXPECT_EQ(info["height"], 240);
  EXPECT_EQ(info["resolution_ppi"], 144);
  EXPECT_EQ(info["initial_background"], "#FFFFFF");

  ASSERT_TRUE(call(run->endpoint, "canvas.stroke",
                   json::parse(R"({"points":[{"x":40,"y":30},{"x":280,"y":200}]})").value())
                  .ok());
  ASSERT_TRUE(frames_passed(run->endpoint).ok());
  before = settled_screenshot(run->session);
  ASSERT_TRUE(before.ok()) << before.error();
  ASSERT_TRUE(call(run->endpoint, "canvas.export.open", json::Value::object()).ok());
  auto export_dialog = click_primary_of_new_window(*run, *before, folder / "export.png");
  ASSERT_TRUE(export_dialog.ok()) << export_dialog.error();
  // The file is written under another name and renamed: once it is there,
  // it is whole.
  ASSERT_TRUE(eventually([&] { return fs::exists(exported); }, 100ms));

  auto checked = platform::run_program({"pngcheck", "-q", exported.string()},
                                       {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                        .own_process_group = false});
  ASSERT_TRUE(checked.ok());
  EXPECT_TRUE(checked->status.success()) << checked->output;

  auto snapshot = call(run->endpoint, "canvas.snapshot", json::Value::object());
  ASSERT_TRUE(snapshot.ok()) << snapshot.error();
  const auto bytes = decode_canonical_base64((*snapshot)["result"]["data"].get<std::string>(), 64u << 20);
  ASSERT_TRUE(bytes.has_value());
  const fs::path snapshot_file = folder / "snapshot.png";
  std::ofstream(snapshot_file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  const auto same = tavelu::testing::reference_json_lines("tests/bin/pillow_pixels.py same " + exported.string() +
                                                          " " + snapshot_file.string());
  ASSERT_EQ(same.size(), 1u);
  EXPECT_TRUE(same[0]["same"].get<bool>());
}

}  // namespace
}  // namespace tavelu::test
