// Characters the interface has not baked yet, typed into the running
// program on a virtual X screen one at a time, as a keyboard gives them:
// the window goes on taking keys while their glyphs are prepared, so every
// one reaches the layer's name field.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"
#include "screen_search.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;

const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

std::string name_of(const json::Value& layers) {
  return layers.is_array() && !layers.empty() && layers[0].contains("name") ? layers[0]["name"].get<std::string>() : "";
}

// Five Hangul syllables in the Korean interface (none of its texts has
// them) and the issue's Japanese name in the English one, each typed with
// a tenth of a second between keys.
TEST(XvfbDesktop, NewCharactersTypedOneAtATimeAllReachTheNameField) {
  struct Case {
    const char* language;
    const char* typed;
    const char* title;  // the window's, in the language
  };
  const Case cases[] = {{"ko", "궯뷁쉩퀭뙇", "제목 없음 — TaVeLu"}, {"en", "背景の線画", "Untitled — TaVeLu"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const fs::path folder = desktop_test_folder(folders, std::string("typed-scripts-") + c.language);
    fs::create_directories(folder / "C");
    std::ofstream(folder / "C" / "settings.json") << R"({"version":1,"ui":{"language":")" << c.language << R"("}})";
    std::optional<XvfbSession> session;
    const auto started =
        start_attached_program({TAVELU_DESKTOP, "--config-dir", (folder / "C").string()}, folder, session, c.title);
    ASSERT_TRUE(started.ok()) << started.error();
    const fs::path endpoint = folder / "C" / "session.json";
    const auto layers = [&] {
      auto answer = call_attached(endpoint, "canvas.state", json::Value::object());
      return answer.ok() ? (*answer)["result"]["layers"] : json::Value();
    };
    const std::string before = name_of(layers());
    ASSERT_FALSE(before.empty());
    // The field takes the keyboard with the name selected.
    const auto settled = settled_screenshot(*session);
    ASSERT_TRUE(settled.ok()) << settled.error();
    ASSERT_TRUE(call_attached(endpoint, "layer.rename.focus", json::Value::object()).ok());
    ASSERT_TRUE(eventually([&] {
      auto now = session->screenshot();
      return now.ok() && now->rgba != settled->rgba;
    })) << "the name field never took the keyboard";
    ASSERT_TRUE(session->xdotool({"keydown", "ctrl", "keydown", "a"}).ok());
    ASSERT_TRUE(frames_passed(endpoint).ok());
    ASSERT_TRUE(session->xdotool({"keyup", "a", "keyup", "ctrl"}).ok());
    ASSERT_TRUE(session->xdotool({"type", "--delay", "100", c.typed}).ok());
    ASSERT_TRUE(frames_passed(endpoint).ok());
    // Enter held until the name changed (a tap shorter than a frame could pass unseen).
    ASSERT_TRUE(session->xdotool({"keydown", "Return"}).ok());
    std::string named;
    EXPECT_TRUE(eventually([&] {
      named = name_of(layers());
      return named != before;
    }));
    ASSERT_TRUE(session->xdotool({"keyup", "Return"}).ok());
    EXPECT_EQ(named, c.typed);
    if (auto shot = settled_screenshot(*session); shot.ok()) (void)write_png(folder / "typed.png", *shot);
  }
}

}  // namespace
}  // namespace tavelu::test
