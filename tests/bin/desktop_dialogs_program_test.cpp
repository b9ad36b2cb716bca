// The desktop program while a dialog is open and at its end, on a virtual X
// screen: a dialog program that waits (a scripted stand-in for zenity on
// the path) leaves the action service answering and is asked in the
// interface's language; without any dialog program the window asks the
// close question itself; SIGTERM and SIGINT end the program as a close
// does, session.json withdrawn and the workspace file written.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "attached_desktop.h"
#include "support/xvfb_session.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path desktop = TAVELU_DESKTOP;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The program started with `path` as its PATH (the session itself keeps the
// test's), configuration in `folder`/C; waits for its window and its
// session file.
::testing::AssertionResult start_with_path(const fs::path& folder, const std::string& path,
                                           std::optional<XvfbSession>& session, std::uint64_t& window,
                                           std::string_view title = "Untitled \u2014 TaVeLu") {
  auto found = start_attached_program(
      {"env", "PATH=" + path, desktop.string(), "--config-dir", (folder / "C").string()}, folder, session, title);
  if (!found.ok()) return ::testing::AssertionFailure() << found.error();
  window = *found;
  return ::testing::AssertionSuccess();
}

// A stand-in for zenity: writes its arguments and its LANGUAGE, waits for
// the test's answer (its exit code in the file "answer"), and says when it
// ends.
fs::path waiting_dialog_program(const fs::path& folder) {
  const fs::path bin = folder / "bin";
  const fs::path program = bin / "zenity";
  write_file(program, "#!/bin/sh\n"
                      "dir='" + folder.string() + "'\n"
                      "{ printf '%s\\n' \"$@\"; printf 'LANGUAGE=%s\\n' \"$LANGUAGE\"; } > \"$dir/asked.tmp\"\n"
                      "mv \"$dir/asked.tmp\" \"$dir/asked\"\n"
                      "while [ ! -e \"$dir/answer\" ]; do sleep 0.05; done\n"
                      "code=$(cat \"$dir/answer\")\n"
                      ": > \"$dir/ended\"\n"
                      "exit \"$code\"\n");
  fs::permissions(program, fs::perms::owner_all);
  return bin;
}

std::string test_path() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "/usr/bin:/bin";
}

// The document changed, through the pipe.
::testing::AssertionResult change_document(const fs::path& endpoint) {
  if (!call_attached(endpoint, "layer.add", json::Value::object()).ok()) return ::testing::AssertionFailure() << "layer.add";
  return ::testing::AssertionSuccess();
}

TEST(XvfbDesktop, WhileADialogWaitsTheServiceAnswersAndItIsAskedInTheInterfacesLanguage) {
  const fs::path folder = desktop_test_folder(folders, "dialog-waits");
  write_file(folder / "C" / "settings.json", R"({"version":1,"ui":{"language":"ja"}})");
  const fs::path bin = waiting_dialog_program(folder);
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  // The title in Japanese: the "Untitled" of its language file.
  ASSERT_TRUE(start_with_path(folder, bin.string() + ":" + test_path(), session, window,
                              "\u540d\u79f0\u672a\u8a2d\u5b9a \u2014 TaVeLu"));
  const fs::path endpoint = folder / "C" / "session.json";
  ASSERT_TRUE(change_document(endpoint));

  // Open… with unsaved changes asks first.
  const std::string id = std::to_string(window);
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "ctrl+o"}).ok());
  ASSERT_TRUE(eventually([&] { return fs::exists(folder / "asked"); })) << "the dialog program was never started";

  // The question waits; the window still answers.
  auto state = call_attached(endpoint, "canvas.state", json::Value::object());
  ASSERT_TRUE(state.ok()) << state.error();
  EXPECT_EQ((*state)["result"]["layers"].size(), 2u);
  EXPECT_FALSE(fs::exists(folder / "ended")) << "the dialog ended before the call was answered";

  const std::string asked = file_text(folder / "asked");
  EXPECT_NE(asked.find("--question\n"), std::string::npos) << asked;
  EXPECT_NE(asked.find("--ok-label=\u306f\u3044\n"), std::string::npos) << asked;
  EXPECT_NE(asked.find("--cancel-label=\u3044\u3044\u3048\n"), std::string::npos) << asked;
  EXPECT_NE(asked.find("--title=TaVeLu\n"), std::string::npos) << asked;
  EXPECT_NE(asked.find("LANGUAGE=ja\n"), std::string::npos) << asked;

  // No: the changes stay, nothing else is asked, and the window goes on.
  write_file(folder / "answer", "1");
  ASSERT_TRUE(eventually([&] { return fs::exists(folder / "ended"); }));
  auto after = call_attached(endpoint, "canvas.state", json::Value::object());
  ASSERT_TRUE(after.ok()) << after.error();
  EXPECT_EQ((*after)["result"]["layers"].size(), 2u);
  EXPECT_TRUE(session->running());
}

TEST(XvfbDesktop, WithoutADialogProgramTheWindowAsksBeforeClosingChanges) {
  const fs::path folder = desktop_test_folder(folders, "dialog-in-window");
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
  // Nothing on the path: no dialog program.
  ASSERT_TRUE(start_with_path(folder, (folder / "empty").string(), session, window));
  const fs::path endpoint = folder / "C" / "session.json";
  ASSERT_TRUE(change_document(endpoint));
  const std::string id = std::to_string(window);
  ASSERT_TRUE(session->step({"windowfocus", "--sync", id}).ok());

  // The close asks; Enter answers the default, No, and the window stays.
  // The question is drawn before the key goes.
  ASSERT_TRUE(session->run({TAVELU_WM_DELETE, id}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  ASSERT_TRUE(session->step({"key", "--window", id, "Return"}).ok());
  auto state = call_attached(endpoint, "canvas.state", json::Value::object());
  ASSERT_TRUE(state.ok()) << state.error();
  EXPECT_EQ((*state)["result"]["layers"].size(), 2u);

  // Asked again, Y answers Yes: the program ends as a close does.
  ASSERT_TRUE(session->run({TAVELU_WM_DELETE, id}).ok());
  ASSERT_TRUE(frames_passed(endpoint).ok());
  // The program may end before it answers the step's call.
  (void)session->step({"key", "--window", id, "y"});
  const auto status = session->wait_for_exit(patience);
  ASSERT_TRUE(status.has_value()) << "the window did not ask, or Yes did not close it";
  EXPECT_TRUE(status->success()) << status->code;
  EXPECT_FALSE(fs::exists(endpoint));
  EXPECT_TRUE(fs::exists(folder / "C" / "TaVeLu.workspace.ini"));
}

TEST(XvfbDesktop, TermAndIntEndTheProgramAsACloseDoes) {
  struct Case {
    const char* name;
    int signal;
    bool floating;
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, false},
      {"SIGINT", SIGINT, false},
      {"SIGTERM with the Layers group in a window of its own", SIGTERM, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = desktop_test_folder(folders, "signal-end");
    std::optional<XvfbSession> session;
    std::uint64_t window = 0;
    ASSERT_TRUE(start_attached_desktop(folder, session, window));
    const fs::path endpoint = folder / "C" / "session.json";
    // Unsaved changes ask nothing here.
    ASSERT_TRUE(change_document(endpoint));
    if (c.floating) {
      ASSERT_TRUE(call_attached(endpoint, "window.command", json::Value{{"panel", "layers"}, {"operation", "float"}}).ok());
      ASSERT_TRUE(session->wait_for_window("TaVeLu \u2014 Layers", patience).has_value());
    }
    ASSERT_EQ(::kill(session->program_id(), c.signal), 0);
    const auto status = session->wait_for_exit(patience);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(status->success()) << (status->exited ? "status " : "signal ") << status->code;
    EXPECT_FALSE(fs::exists(endpoint));
    EXPECT_TRUE(fs::exists(folder / "C" / "TaVeLu.workspace.ini"));
  }
}

}  // namespace
}  // namespace tavelu::test
