// A project through `tavelu-cli run`: painted and saved in one run, opened
// in the next with the same picture, and read by an independent Python
// reader that checks the file's size equation.

#include <cstdio>
#include <string>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "reference_script.h"

namespace tavelu::cli::testing {
namespace {

// The chain's start value, as the journal format fixes it.
constexpr const char* chain_start = "8b00e765f2948fff4d7278e8a7c4fd7cf494edb358bf29aafebbd7b7b1b44d06";

json::Value data_of(const std::string& line) {
  auto value = json::parse(line);
  EXPECT_TRUE(value.ok()) << line;
  return value.ok() ? value.value()["data"] : json::Value();
}

TEST_F(CliTest, AProjectSavedInOneRunOpensInTheNextReference) {
  const std::string project = path("a.tvl").string();
  const CliRun saved = run_script(
      R"({"action":"canvas.new","args":{"width":120,"height":80,"background":"#F0E0D0"}})" "\n"
      R"({"action":"layer.add"})" "\n"
      R"({"action":"brush.set","args":{"radius":6,"color":"#3366CC"}})" "\n"
      R"({"action":"canvas.stroke","args":{"points":[{"x":10,"y":10},{"x":110,"y":70}]}})" "\n"
      R"({"action":"document.save","args":{"path":")" + project + R"("}})" "\n"
      R"({"action":"canvas.export","args":{"path":")" + path("before.png").string() + R"("}})" "\n");
  ASSERT_EQ(saved.status, 0) << saved.err << saved.out;
  const auto saved_lines = lines_of(saved.out);
  ASSERT_EQ(saved_lines.size(), 6u);
  EXPECT_EQ(data_of(saved_lines[4])["result"]["path"], project);

  const CliRun opened = run_script(
      R"({"action":"document.open","args":{"path":")" + project + R"("}})" "\n"
      R"({"action":"canvas.export","args":{"path":")" + path("after.png").string() + R"("}})" "\n"
      R"({"action":"replay.events","args":{"start":0,"limit":64}})" "\n");
  ASSERT_EQ(opened.status, 0) << opened.err << opened.out;
  const auto opened_lines = lines_of(opened.out);
  ASSERT_EQ(opened_lines.size(), 3u);
  const json::Value state = data_of(opened_lines[0])["result"];
  EXPECT_EQ(state["width"], 120);
  EXPECT_EQ(state["dirty"], false);
  EXPECT_EQ(state["layers"].size(), 2u);
  // The same picture, to the byte of its PNG.
  EXPECT_EQ(data_of(opened_lines[1])["result"]["sha256"], data_of(saved_lines[5])["result"]["sha256"]);

  const auto reading =
      tavelu::testing::reference_json_lines("tests/application/files/project_files.py read " + project + " " +
                                            chain_start);
  ASSERT_EQ(reading.size(), 1u);
  const nlohmann::json& file = reading[0];
  EXPECT_EQ(file["version"], 3);
  EXPECT_EQ(file["width"], 120);
  EXPECT_EQ(file["height"], 80);
  EXPECT_EQ(file["layer_count"], 2);
  EXPECT_EQ(file["active"], 1);
  EXPECT_TRUE(file["size_ok"].get<bool>());
  EXPECT_EQ(file["metadata"]["layers"].size(), 2u);
  EXPECT_EQ(file["metadata"]["document_info"]["initial_background"], "#F0E0D0");

  // The embedded replay ends with the save, its chain and footer whole.
  const nlohmann::json& replay = file["replay"];
  ASSERT_TRUE(replay.is_object()) << file.dump();
  EXPECT_EQ(replay["magic"], "TVRPLY02");
  EXPECT_TRUE(replay["chain_ok"].get<bool>());
  EXPECT_TRUE(replay["final_is_last_chain"].get<bool>());
  EXPECT_TRUE(replay["ends_after_footer"].get<bool>());
  const nlohmann::json& records = replay["records"];
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(replay["footer_count"], records.size());
  EXPECT_EQ(records.back()["action"], "document.save");
  EXPECT_EQ(records.back()["success"], true);

  // The next run records on after the saved records: the open and the
  // export follow the save in sequence.
  const json::Value events = data_of(opened_lines[2])["result"];
  const std::uint64_t saved_count = records.size();
  ASSERT_EQ(events["total"].get<std::uint64_t>(), saved_count + 2) << events.dump();
  EXPECT_EQ(events["events"][saved_count - 1]["source"]["action"], "document.save");
  EXPECT_EQ(events["events"][saved_count]["sequence"], saved_count);
  EXPECT_EQ(events["events"][saved_count]["source"]["action"], "document.open");
  EXPECT_EQ(events["events"][saved_count + 1]["source"]["action"], "canvas.export");
}

}  // namespace
}  // namespace tavelu::cli::testing
