// The Workflow tab in the running program on a virtual X screen: opened by
// the "workflow.open" action through the attached console program, two
// "Add layer" steps picked from the node picker, the execution wire drawn
// with the pointer from the first step's output pin to the second's input
// pin, then "Run All Nodes": the saved graph holds the wire and the document
// two more layers.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

const fs::path cli = TAVELU_CLI;
const fs::path folders = TAVELU_BINARY_DIR "/desktop-tests";

// Toolbar places with the interface font, from the tab's left edge and the
// bottom of its header bar: the picker's button, and Run All Nodes.
constexpr int add_node_x = 58;
constexpr int run_all_x = 664;
constexpr int toolbar_y = 19;
// The picker drops from its button, or stands on the window's bottom edge
// when the room below is short: its search field is found on the screen
// (a run of the field's colour, as tall as a field, through the column
// `search_dx` right of the button), the first entry below it.
constexpr int search_dx = 86;
constexpr int first_entry_dx = 56;
constexpr int first_entry_below_search = 28;
constexpr std::uint32_t field_colour = 0x18171DFFu;

// The middle of the picker's search field in the column `x`, below `from`.
std::optional<int> search_field_y(const RgbaImage& shot, int x, int from) {
  int run = 0;
  for (int y = from; y < static_cast<int>(shot.height); ++y) {
    const bool field = shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) == field_colour &&
                       shot.pixel(static_cast<std::uint32_t>(x + 100), static_cast<std::uint32_t>(y)) == field_colour;
    if (field) {
      ++run;
      continue;
    }
    if (run >= 16 && run <= 32) return y - run / 2;
    run = 0;
  }
  return std::nullopt;
}

struct Disc {
  int x = 0;
  int y = 0;
  std::uint32_t colour = 0;
};

// The pins of the node editor: solid discs of radius 5, whose centre's 5×5
// square is one colour and which end before 7 points in every direction.
// Glyphs, frames and buttons fail one of the two.
std::vector<Disc> pin_discs(const RgbaImage& shot, int left, int top, int right, int bottom) {
  std::vector<Disc> discs;
  const auto at = [&](int x, int y) { return shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)); };
  for (int y = top + 7; y < bottom - 7; ++y) {
    for (int x = left + 7; x < right - 7; ++x) {
      const std::uint32_t colour = at(x, y);
      bool solid = true;
      for (int dy = -2; dy <= 2 && solid; ++dy)
        for (int dx = -2; dx <= 2 && solid; ++dx) solid = at(x + dx, y + dy) == colour;
      if (!solid || at(x + 7, y) == colour || at(x - 7, y) == colour || at(x, y + 7) == colour ||
          at(x, y - 7) == colour)
        continue;
      const bool known = std::any_of(discs.begin(), discs.end(), [&](const Disc& disc) {
        return disc.colour == colour && std::abs(disc.x - x) <= 4 && std::abs(disc.y - y) <= 4;
      });
      if (!known) discs.push_back(Disc{x + 1, y + 1, colour});
    }
  }
  return discs;
}

// Discs in columns of one x, left to right, each column top to bottom.
std::vector<std::vector<Disc>> disc_columns(std::vector<Disc> discs) {
  std::sort(discs.begin(), discs.end(), [](const Disc& a, const Disc& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  std::vector<std::vector<Disc>> columns;
  for (const Disc& disc : discs) {
    if (columns.empty() || disc.x - columns.back().front().x > 3) columns.emplace_back();
    columns.back().push_back(disc);
  }
  for (auto& column : columns)
    std::sort(column.begin(), column.end(), [](const Disc& a, const Disc& b) { return a.y < b.y; });
  return columns;
}

class Program {
 public:
  explicit Program(std::string_view name) : folder(desktop_test_folder(folders, name)) {}

  ::testing::AssertionResult start() { return start_attached_desktop(folder, session, window); }

  fs::path endpoint() const { return folder / "C" / "session.json"; }

  json::Value call(const std::string& action, const std::string& args) {
    auto ran = platform::run_program({cli.string(), "call", action, args, "--attach", endpoint().string()},
                                     {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                      .own_process_group = false});
    EXPECT_TRUE(ran.ok());
    if (!ran.ok()) return {};
    EXPECT_TRUE(ran->status.success()) << action << ": " << ran->output;
    const json::Value answer = json::Value::parse(ran->output, nullptr, false);
    return answer.is_object() && answer.contains("result") ? answer["result"] : json::Value();
  }

  std::size_t layer_count() {
    const json::Value state = call("canvas.state", "{}");
    if (!state.is_object() || !state.contains("layers") || !state["layers"].is_array()) return 0;
    return state["layers"].size();
  }

  // The window.list entry of the panel, once it is open with its header drawn.
  std::optional<json::Value> open_entry(std::string_view panel) {
    std::optional<json::Value> found;
    eventually(
        [&] {
          const json::Value listed = call("window.list", "{}");
          if (listed.is_object() && listed.contains("actual"))
            for (const json::Value& entry : listed["actual"])
              if (entry.is_object() && entry.value("id", "") == panel && entry["open"] == true &&
                  entry["header"].is_object())
                found = entry;
          return found.has_value();
        },
        100ms);
    return found;
  }

  // A click, once the program has drawn what it opened.
  ::testing::AssertionResult click(int x, int y) {
    auto clicked = session->click({x, y});
    if (!clicked.ok()) return ::testing::AssertionFailure() << clicked.error();
    if (auto drawn = frames_passed(endpoint()); !drawn) return ::testing::AssertionFailure() << drawn.error();
    return ::testing::AssertionSuccess();
  }

  fs::path folder;
  std::optional<XvfbSession> session;
  std::uint64_t window = 0;
};

TEST(XvfbDesktop, AWorkflowOfTwoStepsBuiltInTheEditorRunsAndChangesTheDocument) {
  Program program("workflow-tab");
  ASSERT_TRUE(program.start());
  const std::size_t layers_before = program.layer_count();
  ASSERT_GE(layers_before, 1u);
  program.call("workflow.open", "{}");
  const auto entry = program.open_entry("workflows.editor");
  ASSERT_TRUE(entry.has_value()) << "the Workflow tab did not open";
  const auto frame = program.session->geometry(program.window);
  ASSERT_TRUE(frame.has_value());
  const json::Value& bounds = (*entry)["bounds"];
  const int left = frame->x + static_cast<int>(bounds["x"].get<double>());
  const int right = left + static_cast<int>(bounds["width"].get<double>());
  const int bottom = frame->y + static_cast<int>(bounds["y"].get<double>() + bounds["height"].get<double>());
  const int body = frame->y + static_cast<int>((*entry)["header"]["bar"]["max"]["y"].get<double>());

  // The search text stays between openings of the picker.
  const int add_x = left + add_node_x;
  const int add_y = body + toolbar_y;
  // The picker opened; where its search field stands (it opens where it
  // fits its list, which the search text shortens).
  const auto open_picker = [&]() -> std::optional<int> {
    if (!program.click(add_x, add_y)) return std::nullopt;
    auto picker = program.session->screenshot();
    if (!picker.ok()) return std::nullopt;
    const auto found = search_field_y(*picker, add_x + search_dx, add_y + 8);
    if (!found) (void)write_png(program.folder / "picker.png", *picker);
    return found;
  };
  const auto search_y = open_picker();
  ASSERT_TRUE(search_y.has_value()) << "no search field in the picker";
  ASSERT_TRUE(program.click(add_x + search_dx, *search_y));
  ASSERT_TRUE(program.session->step({"type", "--delay", "30", "layer.add"}).ok());
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());
  ASSERT_TRUE(program.click(add_x + first_entry_dx, *search_y + first_entry_below_search));
  const auto again_y = open_picker();
  ASSERT_TRUE(again_y.has_value()) << "no search field in the picker opened again";
  ASSERT_TRUE(program.click(add_x + first_entry_dx, *again_y + first_entry_below_search));

  // Both nodes stand at graph height 0, so the first one's execution output
  // (its topmost output) and the second one's execution input face each
  // other across the gap.
  auto picked = program.session->screenshot();
  ASSERT_TRUE(picked.ok()) << picked.error();
  fs::create_directories(program.folder / "shots");
  ASSERT_TRUE(write_png(program.folder / "shots" / "workflow-picked.png", *picked).ok());
  const auto columns = disc_columns(pin_discs(*picked, left, body + 40, right, bottom));
  ASSERT_EQ(columns.size(), 4u) << "two nodes, pins on both sides";
  const Disc from = columns[1].front();
  const Disc to = columns[2].front();
  EXPECT_LE(std::abs(from.y - to.y), 1);
  EXPECT_EQ(from.colour, to.colour) << "both are execution pins";
  ASSERT_TRUE(program.session->drag({from.x, from.y}, {to.x, to.y}, 12).ok());
  ASSERT_TRUE(frames_passed(program.endpoint()).ok());

  ASSERT_TRUE(program.click(left + run_all_x, add_y));
  eventually([&] { return program.layer_count() == layers_before + 2; }, 100ms);
  EXPECT_EQ(program.layer_count(), layers_before + 2);
  const json::Value read = program.call("workflow.read", "{}");
  ASSERT_TRUE(read.is_object() && read.contains("graph")) << read.dump();
  const json::Value& graph = read["graph"];
  ASSERT_EQ(graph["nodes"].size(), 2u) << graph.dump();
  for (const json::Value& node : graph["nodes"]) EXPECT_EQ(node["type"], "action.layer.add");
  EXPECT_EQ(graph["edges"],
            json::Value::parse(R"([{"from":0,"input":"$exec","output":"$exec","to":1}])")) << graph.dump();
  EXPECT_EQ(read["validation"]["order"], json::Value::parse("[0,1]"));

  auto ran = program.session->screenshot();
  ASSERT_TRUE(ran.ok()) << ran.error();
  ASSERT_TRUE(write_png(program.folder / "shots" / "workflow-ran.png", *ran).ok());
  // The wire crosses the gap in the execution pins' colour; the status line
  // above the editor may have moved the graph down.
  const auto middle_x = static_cast<std::uint32_t>((from.x + to.x) / 2);
  bool wired = false;
  for (int y = from.y - 4; y < from.y + 60 && !wired; ++y)
    wired = ran->pixel(middle_x, static_cast<std::uint32_t>(y)) == from.colour;
  EXPECT_TRUE(wired);
}

}  // namespace
}  // namespace tavelu::test
