// The fonts at start: an English interface draws its first frames without
// the CJK fallback and bakes it a second later, in a frame of its own;
// another language has its glyphs from the first frame.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "../app/app_fixture.h"
#include "windowing/system_fonts.h"

namespace tavelu::desktop {
namespace {

using namespace std::chrono_literals;

TEST(FontsAtStart, EnglishBakesItsCjkFallbackOnceTheFirstFramesAreDrawn) {
  if (!windowing::find_system_fonts(ui::CjkScript::japanese).cjk) GTEST_SKIP() << "no CJK font on this system";
  struct Case {
    const char* language;
    bool at_once;
  };
  for (const Case c : {Case{"en", false}, Case{"ja", true}}) {
    SCOPED_TRACE(c.language);
    AppHarness harness("start-fonts");
    std::filesystem::create_directories(harness.config);
    std::ofstream(harness.config / "settings.json")
        << R"({"version":1,"ui":{"language":")" << c.language << R"("}})";
    App& app = harness.start();
    harness.frames(2);
    ASSERT_TRUE(app.frame.fonts.sources.has_value());
    EXPECT_EQ(app.frame.fonts.sources->cjk.has_value(), c.at_once);
    if (c.at_once) continue;
    // The frames the window asks for, each when it is due: one of them
    // bakes the fallback, a second after the start.
    const ui::Instant start = harness.clock().now();
    for (int turn = 0; turn < 50 && app.frame.fonts.fallback_due; ++turn) {
      const std::optional<ui::Instant> due = harness.main_window().timed_repaints().timers().next();
      ASSERT_TRUE(due.has_value()) << "no frame is asked for the fallback";
      if (*due > harness.clock().now()) {
        const auto step = std::chrono::ceil<ui::Milliseconds>(*due - harness.clock().now());
        harness.clock().advance(step);
        harness.ui.clock().advance(step);
      }
      harness.main_window().timed_repaints().timers().take_due(harness.clock().now());
      harness.frame();
    }
    EXPECT_LE(harness.clock().now() - start, 1s);
    ASSERT_TRUE(app.frame.fonts.sources.has_value());
    EXPECT_TRUE(app.frame.fonts.sources->cjk.has_value());
    EXPECT_FALSE(app.frame.fonts.fallback_due.has_value());
  }
}

}  // namespace
}  // namespace tavelu::desktop
