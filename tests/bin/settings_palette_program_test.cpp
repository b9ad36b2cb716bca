// The palette and the settings window of the desktop program on a virtual
// X screen: the palette's shortcut, a query and Enter add a layer; a theme
// picked in the settings window shows at once and Close takes it back; a
// theme saved and Escape keep a client's brush tip and the catalog's
// commands, and the status line says where the settings went.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"
#include "reference_script.h"
#include "screen_search.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

std::size_t layer_count(const fs::path& endpoint) {
  auto answer = call_attached(endpoint, "canvas.state", json::Value::object());
  return answer ? (*answer)["result"]["layers"].size() : 0;
}

// The mean of red, green and blue over a rectangle of the picture.
double mean_brightness(const RgbaImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  double sum = 0;
  std::size_t count = 0;
  for (std::uint32_t row = y; row < y + h && row < image.height; ++row)
    for (std::uint32_t column = x; column < x + w && column < image.width; ++column) {
      const std::uint32_t p = image.pixel(column, row);
      sum += ((p >> 24) & 0xFF) + ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF);
      count += 3;
    }
  return count == 0 ? 0 : sum / static_cast<double>(count);
}

TEST(XvfbDesktop, ThePaletteShortcutAQueryAndEnterAddALayer) {
  const fs::path folder = desktop_test_folder(folders, "desktop-palette");
  std::optional<XvfbSession> session;
  auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const fs::path endpoint = folder / "C" / "session.json";
  const std::string id = std::to_string(*window);
  const std::size_t layers = layer_count(endpoint);
  ASSERT_GT(layers, 0u);
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+shift+p"}).ok());
  // The palette open, its field taking the keys.
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->step({"type", "--delay", "60", "new layer"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto listed = session->screenshot();
  ASSERT_TRUE(listed.ok()) << listed.error();
  (void)write_png(folder / "palette.png", *listed);
  ASSERT_TRUE(session->step({"key", "--window", id, "Return"}).ok());
  EXPECT_TRUE(eventually([&] { return layer_count(endpoint) == layers + 1; })) << "New Layer did not run";
}

TEST(XvfbDesktop, AThemePickedInSettingsShowsAndCloseTakesItBack) {
  const fs::path folder = desktop_test_folder(folders, "desktop-settings");
  std::optional<XvfbSession> session;
  auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();
  const std::string id = std::to_string(*window);
  const fs::path endpoint = folder / "C" / "session.json";
  const auto frame =
      session->wait_for_geometry(*window, [](const XWindowGeometry& g) { return g.viewable; }, patience);
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+comma"}).ok());
  // The settings window open, its search field taking the keys.
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->step({"type", "--delay", "60", "theme"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto before = session->screenshot();
  ASSERT_TRUE(before.ok()) << before.error();
  (void)write_png(folder / "settings-graphite.png", *before);

  // The settings window sits in the middle, 1040 points wide at most; the
  // only row left is the theme's, its list under the title, description
  // and id.
  const int width = std::min(frame->width - 48, 1040);
  const int height = std::min(frame->height - 64, 760);
  const int left = frame->x + (frame->width - width) / 2;
  const int top = frame->y + (frame->height - height) / 2;
  const int combo_x = left + 290;
  const int combo_y = top + 176;
  ASSERT_TRUE(session->click({combo_x, combo_y}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto listed = session->screenshot();
  ASSERT_TRUE(listed.ok());
  (void)write_png(folder / "settings-theme-list.png", *listed);
  // "Light", the second entry of the list.
  ASSERT_TRUE(session->click({combo_x, combo_y + 44}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto light = session->screenshot();
  ASSERT_TRUE(light.ok());
  (void)write_png(folder / "settings-light.png", *light);

  // An empty stretch of the catalog, and the canvas tab's frame left of it.
  const auto body_x = static_cast<std::uint32_t>(left + 300);
  const auto body_y = static_cast<std::uint32_t>(top + 360);
  const double dark = mean_brightness(*before, body_x, body_y, 300, 100);
  const double bright = mean_brightness(*light, body_x, body_y, 300, 100);
  EXPECT_LT(dark, 90) << "the opening theme is not dark";
  EXPECT_GT(bright, dark + 80) << "the light theme did not show";

  // "Close" at the right of the footer takes the opening theme back; the
  // footer's one line of buttons ends at the bottom of the window's
  // contents (its padding, 8 points, below it): the middle of a 26-point
  // button 21 points above the window's bottom.
  ASSERT_TRUE(session->click({left + 917, top + height - 21}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto closed = session->screenshot();
  ASSERT_TRUE(closed.ok());
  (void)write_png(folder / "settings-closed.png", *closed);
  const auto status_x = static_cast<std::uint32_t>(frame->x + 10);
  const auto status_y = static_cast<std::uint32_t>(frame->y + frame->height - 20);
  EXPECT_LT(mean_brightness(*closed, status_x, status_y, 300, 12), 90) << "Close kept the light theme";
  EXPECT_GT(mean_brightness(*light, status_x, status_y, 300, 12), 150);
  // The window is gone: where its body was, the dock area shows again.
  EXPECT_NE(mean_brightness(*closed, body_x, body_y, 300, 100), mean_brightness(*before, body_x, body_y, 300, 100));
}

// The runs of columns in `box` that hold anything but its commonest
// colour; runs closer than `split` are one word.
std::vector<std::pair<int, int>> ink_words(const RgbaImage& shot, const ScreenBox& box, double split) {
  std::map<std::uint32_t, int> counts;
  for (int y = box.y; y < box.bottom(); ++y)
    for (int x = box.x; x < box.right(); ++x) ++counts[shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))];
  std::uint32_t ground = 0;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) {
      ground = colour;
      most = count;
    }
  std::vector<std::pair<int, int>> words;
  for (const auto& [first, last] : ink_columns(shot, box, ground)) {
    if (!words.empty() && first - words.back().second <= split)
      words.back().second = last + 1;
    else
      words.emplace_back(first, last + 1);
  }
  return words;
}

// The box of the pixels that differ between the pictures inside `within`.
ScreenBox changed_box(const RgbaImage& a, const RgbaImage& b, const ScreenBox& within) {
  ScreenBox box;
  for (int y = within.y; y < within.bottom(); ++y)
    for (int x = within.x; x < within.right(); ++x)
      if (a.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) !=
          b.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
        box.include(x, y);
  return box;
}

// The Image menu opened by its title in the caption strip (the third word
// of the menu row, which starts 44 points in, between 14 and 34 down): the
// box of what it draws; closed again by its title, the pointer then parked
// on the empty caption right of the menus.
Result<ScreenBox, std::string> image_menu(const XvfbSession& session, const XWindowGeometry& frame) {
  const auto park = [&] {
    return session.step({"mousemove", std::to_string(frame.x + 420), std::to_string(frame.y + 24)});
  };
  if (auto parked = park(); !parked.ok()) return fail(parked.error());
  const auto quiet = settled_screenshot(session);
  if (!quiet.ok()) return fail(quiet.error());
  const ScreenBox row{frame.x + 44, frame.y + 14, 344, 20};
  const std::vector<std::pair<int, int>> titles = ink_words(*quiet, row, 6);
  if (titles.size() < 3) return fail("menu titles: " + std::to_string(titles.size()));
  const int x = (titles[2].first + titles[2].second) / 2;
  const int y = row.y + row.height / 2;
  if (auto clicked = click_at(session, x, y); !clicked.ok()) return fail(clicked.error());
  const ScreenBox window{frame.x, frame.y, frame.width, frame.height};
  const auto open = settled_screenshot_when(
      session, [&](const RgbaImage& shot) { return changed_box(*quiet, shot, window).height > 100; });
  if (!open.ok()) return fail("no menu: " + open.error());
  const ScreenBox menu = changed_box(*quiet, *open, window);
  if (auto clicked = click_at(session, x, y); !clicked.ok()) return fail(clicked.error());
  if (auto parked = park(); !parked.ok()) return fail(parked.error());
  const auto back = settled_screenshot_when(
      session, [&](const RgbaImage& shot) { return changed_box(*quiet, shot, menu).empty(); });
  if (!back.ok()) return fail("the menu stayed: " + back.error());
  return menu;
}

// The events after `after` of a kind of action, oldest first.
std::vector<json::Value> action_events(const fs::path& endpoint, std::uint64_t after, std::string_view action) {
  std::vector<json::Value> found;
  auto answer = call_attached(endpoint, "events.list", json::Value{{"after", after}});
  if (!answer.ok()) return found;
  for (const json::Value& event : (*answer)["result"]["events"])
    if (event["kind"] == "action" && event["action"] == action) found.push_back(event);
  return found;
}

TEST(XvfbDesktop, ASavedThemeAndEscapeKeepAClientsBrushTipAndTheCatalogCommands) {
  const fs::path folder = desktop_test_folder(folders, "desktop-settings-save");
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  ASSERT_TRUE(start_attached_desktop(folder, session, window));
  const std::string id = std::to_string(window);
  const fs::path endpoint = folder / "C" / "session.json";
  const auto frame = viewable_frame(*session, window);
  ASSERT_TRUE(frame.has_value());
  auto set = call_attached(endpoint, "brush.set", json::Value{{"tip_roundness", 0.75}});
  ASSERT_TRUE(set.ok()) << set.error();
  const auto roundness = [&] {
    auto answer = call_attached(endpoint, "brush.set", json::Value::object());
    return answer.ok() ? (*answer)["result"]["tip_roundness"] : json::Value();
  };
  ASSERT_EQ(roundness(), 0.75);
  const auto mark = call_attached(endpoint, "events.list", json::Value{{"after", 0}});
  ASSERT_TRUE(mark.ok());
  const std::uint64_t after = (*mark)["result"]["latest"].get<std::uint64_t>();
  const auto listed = call_attached(endpoint, "window.list", json::Value::object());
  ASSERT_TRUE(listed.ok());
  std::optional<ScreenBox> canvas;
  for (const json::Value& entry : (*listed)["result"]["actual"])
    if (entry.value("id", "") == "canvas") {
      const json::Value& b = entry["bounds"];
      canvas = ScreenBox{frame->x + b["x"].get<int>(), frame->y + b["y"].get<int>(), b["width"].get<int>(),
                         b["height"].get<int>()};
    }
  ASSERT_TRUE(canvas.has_value()) << listed->dump();
  const auto opening_menu = image_menu(*session, *frame);
  ASSERT_TRUE(opening_menu.ok()) << opening_menu.error();

  // The theme row by its search, "Light" taken from its list (as above).
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+comma"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->step({"type", "--delay", "60", "theme"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const int width = std::min(frame->width - 48, 1040);
  const int height = std::min(frame->height - 64, 760);
  const int left = frame->x + (frame->width - width) / 2;
  const int top = frame->y + (frame->height - height) / 2;
  ASSERT_TRUE(session->click({left + 290, top + 176}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->click({left + 290, top + 220}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());

  // "Save Settings", right of "Close" in the footer (at the window's
  // bottom, as above). Every answered call puts "Ready to Paint" back on
  // the status line, so from the button's release on only pictures are
  // taken until it shows the new text.
  ASSERT_TRUE(session->step({"mousemove", std::to_string(left + 985), std::to_string(top + height - 21)}).ok());
  ASSERT_TRUE(session->step({"mousedown", "1"}).ok());
  const auto pressed = settled_screenshot(*session);
  ASSERT_TRUE(pressed.ok()) << pressed.error();
  ASSERT_TRUE(session->xdotool({"mouseup", "1"}).ok());
  // The view bar's status along the canvas's foot.
  const ScreenBox foot{canvas->x, canvas->bottom() - 48, canvas->width, 48};
  const auto saved = settled_screenshot_when(
      *session, [&](const RgbaImage& shot) { return !changed_box(*pressed, shot, foot).empty(); });
  ASSERT_TRUE(write_png(folder / "settings-save-pressed.png", *pressed).ok());
  EXPECT_TRUE(saved.ok()) << "the status line did not change: " << saved.error();
  if (saved.ok()) {
    ASSERT_TRUE(write_png(folder / "settings-saved.png", *saved).ok());
    const ScreenBox changed = changed_box(*pressed, *saved, foot);
    const ScreenBox line = ScreenBox::spanning(changed.x - 2, changed.y - 3, changed.right() + 2, changed.bottom() + 3);
    const auto reference = tavelu::testing::reference_json_lines("tests/bin/text_ink.py 13 'Saved to settings.json'");
    ASSERT_EQ(reference.size(), 1u);
    const auto& expected = reference.front()["words"];
    const std::vector<std::pair<int, int>> words = ink_words(*saved, line, reference.front()["split"].get<double>());
    ASSERT_EQ(words.size(), expected.size()) << "status at " << line.x << "," << line.y << " " << line.width << "x"
                                             << line.height;
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_NEAR(words[i].first - words.front().first, expected[i][0].get<double>(), 2.0) << "word " << i;
      EXPECT_NEAR(words[i].second - words.front().first, expected[i][1].get<double>(), 2.0) << "word " << i;
    }
  }

  ASSERT_TRUE(session->step({"key", "--window", id, "Escape"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  EXPECT_EQ(roundness(), 0.75) << "Save then Escape put the tip back";
  for (const json::Value& event : action_events(endpoint, after, "brush.set"))
    EXPECT_FALSE(event["args"].contains("tip_roundness")) << event.dump();

  // A second save: the window again (its query kept), "Warm Gray", the
  // third entry, then Save Settings and Escape.
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+comma"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->click({left + 290, top + 176}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->click({left + 290, top + 242}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(click_at(*session, left + 985, top + height - 21).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  const auto warm = settled_screenshot(*session);
  ASSERT_TRUE(warm.ok());
  ASSERT_TRUE(write_png(folder / "settings-saved-warm.png", *warm).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "Escape"}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  EXPECT_EQ(roundness(), 0.75) << "the second save put the tip back";

  // The saved theme's Image menu is as large as the opening one: both
  // catalog items are still in it.
  const auto saved_menu = image_menu(*session, *frame);
  ASSERT_TRUE(saved_menu.ok()) << saved_menu.error();
  EXPECT_EQ(saved_menu->height, opening_menu->height);
  EXPECT_EQ(saved_menu->width, opening_menu->width);

  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+shift+x"}).ok());
  EXPECT_TRUE(eventually([&] {
    for (const json::Value& event : action_events(endpoint, after, "canvas.liquify.open"))
      if (event["success"] == true) return true;
    return false;
  })) << "Ctrl+Shift+X did not open Multi-layer Liquify";
}

}  // namespace
}  // namespace tavelu::test
