// The system clipboard of the running program on a virtual X screen, with
// xclip as the other program and Pillow reading and making the pictures:
// a copy of a layer lists its targets and serves the layer's pixels as PNG,
// and a PNG another program offers is pasted as a layer of its pixels.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/json/json.h"
#include "platform/child_process.h"
#include "reference_script.h"
#include "support/xvfb_session.h"
#include "attached_desktop.h"

namespace tavelu::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path cli = TAVELU_CLI;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";
// The other program's side, written apart from the code.
const std::string peer_script = "tests/desktop/x11/clipboard_peer.py";

class Program {
 public:
  explicit Program(std::string_view name) : folder_(desktop_test_folder(folders, name)) {}

  ::testing::AssertionResult start() {
    std::uint64_t window = 0;
    return start_attached_desktop(folder_, session_, window);
  }

  // The action's result; a failure fails the test.
  json::Value call(const std::string& action, const json::Value& args = json::Value::object()) {
    auto text = json::to_text(args);
    auto ran = platform::run_program({cli.string(), "call", action, text ? text.value() : std::string("{}"), "--attach",
                                      endpoint().string()},
                                     {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                      .own_process_group = false});
    EXPECT_TRUE(ran.ok());
    if (!ran.ok()) return {};
    EXPECT_TRUE(ran->status.success()) << action << ": " << ran->output;
    const json::Value answer = json::Value::parse(ran->output, nullptr, false);
    return answer.is_object() && answer.contains("result") ? answer["result"] : json::Value();
  }

  // The peer's one JSON line, run on the program's display.
  nlohmann::json peer(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(TAVELU_SOURCE_DIR) + "/" + peer_script};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto out = session_->run(argv);
    if (!out.ok()) return nlohmann::json{{"error", out.error()}};
    return nlohmann::json::parse(*out, nullptr, false);
  }

  std::vector<std::string> targets() {
    const nlohmann::json listed = peer({"targets"});
    std::vector<std::string> names;
    if (listed.contains("targets"))
      for (const auto& name : listed["targets"]) names.push_back(name.get<std::string>());
    return names;
  }

  std::uint64_t layer_count() {
    const json::Value state = call("canvas.state");
    return state.is_object() && state.contains("layers") ? state["layers"].size() : 0;
  }

  XvfbSession& session() { return *session_; }
  std::string file(const char* name) const { return (folder_ / name).string(); }

 private:
  fs::path endpoint() const { return folder_ / "C" / "session.json"; }

  fs::path folder_;
  std::optional<XvfbSession> session_;
};

bool lists(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(XvfbDesktop, TheSystemClipboardGoesBothWaysWithOtherPrograms) {
  Program program("clipboard-both-ways");
  ASSERT_TRUE(program.start());

  // A layer of known pixels, colour and alpha varied: a picture Pillow made.
  const std::string known = program.file("known.png");
  const auto made = tavelu::testing::reference_json_lines(peer_script + " make-png " + known + " 37 29");
  ASSERT_EQ(made.size(), 1u);
  program.call("document.open", json::Value{{"path", known}});
  ASSERT_EQ(program.layer_count(), 1u);

  const json::Value copied = program.call("clipboard.system_copy");
  ASSERT_TRUE(copied.contains("system")) << copied.dump();
  EXPECT_EQ(copied["system"]["png"], true);
  const std::vector<std::string> offered = program.targets();
  for (const char* target : {"TARGETS", "image/png", "image/bmp", "TaVeLu.Image.v1"})
    EXPECT_TRUE(lists(offered, target)) << target;
  const std::string copy = program.file("copy.png");
  EXPECT_TRUE(program.peer({"read", "image/png", copy}).contains("bytes"));
  const nlohmann::json decoded = program.peer({"decode", copy});
  EXPECT_EQ(decoded["format"], "PNG");
  EXPECT_EQ(decoded["width"], 37);
  EXPECT_EQ(decoded["height"], 29);
  EXPECT_EQ(decoded["rgba_sha256"], made[0]["rgba_sha256"]);

  // Another program's PNG of the canvas's size, hardly compressible.
  const std::string offer = program.file("offer.png");
  const auto noise = tavelu::testing::reference_json_lines(peer_script + " make-png " + offer + " 37 29 noise");
  ASSERT_EQ(noise.size(), 1u);
  auto xclip = program.session().start_tool({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", offer});
  ASSERT_TRUE(xclip.ok()) << xclip.error();
  // xclip owns the selection once the PNG is all it lists.
  std::vector<std::string> now;
  eventually([&] {
    now = program.targets();
    return lists(now, "image/png") && !lists(now, "image/bmp");
  });
  ASSERT_TRUE(lists(now, "image/png") && !lists(now, "image/bmp"));
  EXPECT_EQ(program.call("clipboard.system_state"),
            (json::Value{{"available", true}, {"png", true}, {"dibv5", false}, {"dib", false}, {"scope", "windows"}}));
  program.call("clipboard.system_paste");
  EXPECT_EQ(program.layer_count(), 2u);

  // The pasted layer is the active one: copied out again, it is the offer.
  program.call("clipboard.system_copy");
  xclip->send_signal(SIGTERM);
  xclip->wait();
  const std::string again = program.file("again.png");
  EXPECT_TRUE(program.peer({"read", "image/png", again}).contains("bytes"));
  const nlohmann::json pasted = program.peer({"decode", again});
  EXPECT_EQ(pasted["width"], 37);
  EXPECT_EQ(pasted["rgba_sha256"], noise[0]["rgba_sha256"]);
}

}  // namespace
}  // namespace tavelu::test
