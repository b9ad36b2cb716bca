// The Layers panel's search field and the Merge Selected Layers review in
// the running program on a virtual X screen: typed text filters the rows,
// and Merge in the review gives the document a headless merge of the same
// layers gives.

#include <gtest/gtest.h>

#include <chrono>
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
#include "attached_desktop.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// The rows' column and the light background of a layer row's thumbnail,
// as the other Layers panel program tests find them.
constexpr int column_from_right = 6 + 272;
constexpr int thumbnail_from_left = 34;
constexpr std::uint32_t thumbnail_background = 0xF8F8F8FFu;

struct Desktop {
  fs::path folder;
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;

  explicit Desktop(std::string_view name) : folder(desktop_test_folder(folders, name)) {}
  ::testing::AssertionResult start() { return start_attached_desktop(folder, session, window); }
  fs::path endpoint() const { return folder / "C" / "session.json"; }
  json::Value call(const std::string& action, const json::Value& args) {
    auto answer = call_attached(endpoint(), action, args);
    EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error());
    return answer.ok() ? std::move(answer).value() : json::Value();
  }
  XWindowGeometry frame() { return session->geometry(window).value_or(XWindowGeometry{}); }
  // How many thumbnails the rows' column shows.
  int thumbnails(const RgbaImage& shot) {
    const XWindowGeometry f = frame();
    const int x = f.x + f.width - column_from_right + thumbnail_from_left + 5;
    int count = 0;
    bool inside = false;
    for (int y = f.y + 100; y < f.y + f.height; ++y) {
      const bool light = shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) == thumbnail_background;
      if (light && !inside) ++count;
      inside = light;
    }
    return count;
  }
};

TEST(XvfbDesktop, TextTypedIntoTheFindBarFiltersTheRows) {
  Desktop desktop("layers-find");
  ASSERT_TRUE(desktop.start());
  // Three layers: the rows of all of them stand under the whole properties.
  for (int i = 0; i < 2; ++i) desktop.call("layer.add", json::Value::object());
  const json::Value state = desktop.call("canvas.state", json::Value::object());
  std::vector<std::uint64_t> ids;
  for (const json::Value& layer : state["result"]["layers"]) ids.push_back(layer["id"].get<std::uint64_t>());
  ASSERT_EQ(ids.size(), 3u);
  const char* names[] = {"Paper", "Ink", "Inkwell"};
  for (std::size_t i = 0; i < ids.size(); ++i)
    desktop.call("layer.rename", json::Value{{"layer_id", ids[i]}, {"name", names[i]}});
  ASSERT_TRUE(frames_passed(desktop.endpoint()).ok());
  auto before = desktop.session->screenshot();
  ASSERT_TRUE(before.ok()) << before.error();
  const int all = desktop.thumbnails(*before);
  EXPECT_EQ(all, 3);

  // The window takes the keys; the find command puts them in the field.
  const XWindowGeometry f = desktop.frame();
  ASSERT_TRUE(desktop.session->step({"mousemove", std::to_string(f.x + f.width / 2), std::to_string(f.y + 300)}).ok());
  desktop.call("layer.find", json::Value::object());
  // The field focused in the frame after the request.
  ASSERT_TRUE(frames_passed(desktop.endpoint()).ok());
  ASSERT_TRUE(desktop.session->step({"type", "--delay", "60", "Ink"}).ok());
  int shown = all;
  RgbaImage after;
  eventually([&] {
    if (auto drawn = frames_passed(desktop.endpoint(), 1); !drawn) return true;
    auto shot = desktop.session->screenshot();
    EXPECT_TRUE(shot.ok()) << shot.error();
    if (!shot.ok()) return true;
    after = std::move(*shot);
    shown = desktop.thumbnails(after);
    return shown == 2;
  });
  (void)write_png(desktop.folder / "find-ink.png", after);
  // "Ink" and "Inkwell" stay.
  EXPECT_EQ(shown, 2);
}

// The canvas.snapshot PNG of an answer, written to `file`; its SHA-256.
std::string snapshot_digest(const json::Value& answer, const fs::path& file) {
  const json::Value& data = answer["result"]["data"];
  if (!data.is_string()) return "no snapshot";
  const auto bytes = decode_canonical_base64(data.get<std::string>(), 64u << 20);
  if (!bytes) return "undecodable snapshot";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  auto summed = platform::run_program({"sha256sum", file.string()}, {.environment = {},
                                                                     .capture_output = true,
                                                                     .log_file = std::nullopt,
                                                                     .own_process_group = false});
  if (!summed || !summed->status.success()) return "no digest";
  return summed->output.substr(0, 64);
}

// The same document built in both places: a small canvas, three layers
// above its base, a stroke of its own colour on each.
std::vector<json::Value> painting_steps() {
  std::vector<json::Value> steps;
  const auto step = [&](const char* action, json::Value args) {
    std::string id(1, 's');
    id += std::to_string(steps.size());
    steps.push_back(json::Value{{"id", std::move(id)}, {"action", action}, {"args", std::move(args)}});
  };
  step("canvas.new", json::Value{{"width", 96}, {"height", 64}});
  const char* colours[] = {"#D04030", "#30A050", "#3050D0"};
  for (int i = 0; i < 3; ++i) {
    step("layer.add", json::Value::object());
    step("brush.set", json::Value{{"color", colours[i]}, {"radius", 4.5}, {"opacity", 0.75}, {"flow", 1.0},
                                  {"hardness", 0.85}, {"spacing", 0.11}, {"stabilizer", 0.0}});
    step("canvas.stroke", json::Value{{"points", {{{"x", 10 + 20 * i}, {"y", 10}}, {{"x", 40 + 20 * i}, {"y", 54}}}}});
  }
  return steps;
}

TEST(XvfbDesktop, MergeInTheReviewEqualsTheHeadlessMerge) {
  Desktop desktop("merge-review");
  ASSERT_TRUE(desktop.start());
  for (const json::Value& step : painting_steps()) desktop.call(step["action"].get<std::string>(), step["args"]);
  const json::Value state = desktop.call("canvas.state", json::Value::object());
  std::vector<std::uint64_t> ids;
  for (const json::Value& layer : state["result"]["layers"]) ids.push_back(layer["id"].get<std::uint64_t>());
  ASSERT_EQ(ids.size(), 4u);
  const std::vector<std::uint64_t> merged(ids.begin() + 1, ids.end());
  const std::string painted = snapshot_digest(desktop.call("canvas.snapshot", json::Value::object()), desktop.folder / "desktop-before.png");

  // Headless: the same steps, the merge, the snapshot, in one pipeline.
  std::vector<json::Value> steps = painting_steps();
  steps.push_back(json::Value{{"id", "before"}, {"action", "canvas.snapshot"}, {"args", json::Value::object()}});
  steps.push_back(json::Value{{"id", "merge"}, {"action", "layer.merge_selected"}, {"args", {{"layer_ids", merged}}}});
  steps.push_back(json::Value{{"id", "after"}, {"action", "canvas.snapshot"}, {"args", json::Value::object()}});
  const fs::path headless_config = desktop.folder / "H";
  fs::create_directories(headless_config);
  auto ran = platform::run_program(
      {TAVELU_CLI, "call", "pipeline.run", json::to_text(json::Value{{"steps", steps}}).value(), "--config-dir",
       headless_config.string()},
      {.environment = {}, .capture_output = true, .log_file = std::nullopt, .own_process_group = false});
  ASSERT_TRUE(ran.ok());
  ASSERT_TRUE(ran->status.success()) << ran->output;
  auto answer = json::parse(ran->output);
  ASSERT_TRUE(answer.ok()) << ran->output.substr(0, 400);
  const json::Value results = (*answer)["result"]["results"];
  ASSERT_TRUE(results.contains("after")) << ran->output.substr(0, 400);
  EXPECT_EQ(snapshot_digest(results["before"], desktop.folder / "headless-before.png"), painted);
  const std::string expected = snapshot_digest(results["after"], desktop.folder / "headless-after.png");

  // The review, and its Merge button: third in the bottom row.
  auto before = desktop.session->screenshot();
  ASSERT_TRUE(before.ok());
  desktop.call("layer.merge_selected.open", json::Value{{"layer_ids", merged}});
  const XWindowGeometry f = desktop.frame();
  const auto cx = static_cast<std::uint32_t>(f.x + f.width / 2);
  std::uint32_t top = 0, bottom = 0, left = 0;
  std::uint32_t last_bottom = 0;
  // The same bottom edge in two pictures with frames drawn between them:
  // the window has settled.
  eventually([&] {
    if (auto drawn = frames_passed(desktop.endpoint()); !drawn) return true;
    auto shot = desktop.session->screenshot();
    EXPECT_TRUE(shot.ok());
    if (!shot.ok()) return true;
    top = shot->height;
    bottom = 0;
    for (std::uint32_t y = 0; y < shot->height; ++y)
      if (shot->pixel(cx, y) != before->pixel(cx, y)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    left = shot->width;
    const std::uint32_t cy = (top + bottom) / 2;
    for (std::uint32_t x = 0; x < shot->width; ++x)
      if (shot->pixel(x, cy) != before->pixel(x, cy)) left = std::min(left, x);
    if (bottom > top + 100 && bottom == last_bottom) {
      (void)write_png(desktop.folder / "review.png", *shot);
      return true;
    }
    last_bottom = bottom;
    return false;
  });
  ASSERT_GT(bottom, top + 100) << "no review window";
  // Margin 8, Refresh Plan 104 and Cancel 78 wide with gaps of 4.
  const std::uint32_t merge_x = left + 8 + 104 + 4 + 78 + 4 + 40;
  ASSERT_TRUE(desktop.session->click({static_cast<int>(merge_x), static_cast<int>(bottom) - 18}).ok());
  std::string got;
  eventually(
      [&] {
        const json::Value now = desktop.call("canvas.state", json::Value::object());
        return now["result"]["layers"].size() == 2;
      },
      300ms);
  got = snapshot_digest(desktop.call("canvas.snapshot", json::Value::object()), desktop.folder / "desktop-after.png");
  EXPECT_EQ(desktop.call("canvas.state", json::Value::object())["result"]["layers"].size(), 2u);
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace tavelu::test
