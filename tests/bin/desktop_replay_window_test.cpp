// The Time-lapse Replay window in the desktop program on a virtual X
// screen: a session recorded through the attached console program, the
// window opened by "replay.open", then played from its first event with
// the Play button; the preview shows the recorded colours one after the
// other and ends at the newest event.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path cli = TAVELU_CLI;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

bool call(const fs::path& endpoint, const std::string& action, const std::string& args) {
  auto ran = platform::run_program({cli.string(), "call", action, args, "--attach", endpoint.string()},
                                   {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                    .own_process_group = false});
  return ran.ok() && ran->status.success();
}

// The preview's centre within the window's default place (60, 60) and
// size (900 × 680): the preview area fills the body's middle.
constexpr std::uint32_t preview_x = 60 + 450;
constexpr std::uint32_t preview_y = 60 + 330;

TEST(XvfbDesktop, TheReplayWindowPlaysARecordedSession) {
  const fs::path folder = desktop_test_folder(folders, "desktop-replay");
  const fs::path config = folder / "C";
  const fs::path endpoint = config / "session.json";
  std::optional<XvfbSession> session;
  const auto window = start_attached_desktop(folder, session);
  ASSERT_TRUE(window.ok()) << window.error();

  // Five rounds of six colours, then one shown by no other event, so seeing
  // it means the end: long enough a playback for a loaded machine's
  // screenshots to catch it on its way.
  const char* colours[] = {"#cc3333", "#33cc33", "#3333cc", "#cccc33", "#33cccc", "#cc33cc"};
  for (int round = 0; round < 5; ++round)
    for (const char* colour : colours)
      ASSERT_TRUE(call(endpoint, "layer.fill_color", std::string("{\"color\":\"") + colour + "\"}"));
  ASSERT_TRUE(call(endpoint, "layer.fill_color", "{\"color\":\"#cc9933\"}"));
  ASSERT_TRUE(call(endpoint, "replay.open", "{}"));
  const auto frame = session->geometry(*window);
  ASSERT_TRUE(frame.has_value());
  const auto centre = [&](const RgbaImage& shot) {
    return shot.pixel(static_cast<std::uint32_t>(frame->x) + preview_x, static_cast<std::uint32_t>(frame->y) + preview_y);
  };
  // The window open, its preview on the newest event.
  Result<RgbaImage, std::string> opened = fail(std::string("no screenshot"));
  eventually([&] {
    if (!frames_passed(endpoint, 1).ok()) return false;
    opened = session->screenshot();
    return opened.ok() && centre(*opened) == 0xCC9933FFu;
  });
  ASSERT_TRUE(opened.ok()) << opened.error();
  fs::create_directories(folder / "shots");
  ASSERT_TRUE(write_png(folder / "shots" / "replay-open.png", *opened).ok());
  const std::uint32_t newest = centre(*opened);
  EXPECT_EQ(newest, 0xCC9933FFu) << std::hex << newest;

  // Play, the first button of the playback row; the pictures taken from
  // its click on.
  ASSERT_TRUE(session->step({"mousemove", std::to_string(frame->x + 60 + 22), std::to_string(frame->y + 60 + 75)}).ok());
  ASSERT_TRUE(session->xdotool({"click", "1"}).ok());
  std::set<std::uint32_t> seen;
  eventually(
      [&] {
        auto shot = session->screenshot();
        if (!shot.ok()) return false;
        const std::uint32_t shown = centre(*shot);
        seen.insert(shown);
        return seen.size() >= 3 && shown == newest;
      },
      20ms);
  ASSERT_TRUE(frames_passed(endpoint).ok());
  auto played = session->screenshot();
  ASSERT_TRUE(played.ok());
  ASSERT_TRUE(write_png(folder / "shots" / "replay-played.png", *played).ok());
  EXPECT_GE(seen.size(), 3u) << "the preview stepped through the recorded colours";
  EXPECT_EQ(centre(*played), newest) << "playback ends at the newest event";
}

}  // namespace
}  // namespace tavelu::test
