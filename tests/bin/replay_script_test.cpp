// The replay journal of a console script: the events of its actions,
// verification, an archive exported and loaded back, and an independent
// Python reading of that archive. (A script stops at its first failing
// line, so a failed action's entry is checked on the session itself.)

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "reference_script.h"
#include "script_answers.h"

namespace tavelu::cli::testing {
namespace {

std::vector<json::Value> answers(const CliRun& run) {
  std::vector<json::Value> out;
  for (const std::string& text : lines_of(run.out)) {
    auto value = json::parse(text);
    EXPECT_TRUE(value.ok()) << text;
    out.push_back(value.ok() ? (*value)["data"]["result"] : json::Value());
  }
  return out;
}

// The chain start the archive's first record hashes from.
constexpr const char* chain_start = "8b00e765f2948fff4d7278e8a7c4fd7cf494edb358bf29aafebbd7b7b1b44d06";

TEST_F(CliTest, AScriptsJournalVerifiesExportsAndLoadsBack) {
  const std::string archive = path("script.tvreplay").string();
  const std::string script = line("layer.add") + line("brush.set", R"({"radius":9})") + line("layer.add") +
                             line("replay.events") + line("replay.verify") +
                             line("replay.export", R"({"path":")" + archive + R"("})") +
                             line("replay.load", R"({"path":")" + archive + R"("})");
  const CliRun run = run_script(script);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto results = answers(run);
  ASSERT_EQ(results.size(), 7u) << run.out;

  const json::Value& events = results[3]["events"];
  std::vector<std::string> kinds;
  for (const auto& event : events)
    kinds.push_back(event["source"]["kind"] == "action" ? event["source"]["action"].get<std::string>()
                                                        : event["source"]["kind"].get<std::string>());
  EXPECT_EQ(kinds, (std::vector<std::string>{"genesis", "layer.add", "brush.set", "layer.add"}));
  EXPECT_EQ(events[2]["source"]["args"], (json::Value{{"radius", 9}}));
  EXPECT_EQ(results[3]["total"], 4);

  const json::Value& verified = results[4];
  EXPECT_EQ(verified["valid"], true);
  EXPECT_EQ(verified["checks"], (json::Value{"sequence", "timestamps", "SHA-256 chain", "tile bounds", "before state",
                                             "after state", "sealed footer"}));
  EXPECT_EQ(verified["checked_events"], 4) << "the genesis and three actions; reading the journal adds nothing";
  EXPECT_EQ(results[5]["head_hash"], verified["head_hash"]);
  EXPECT_EQ(results[6]["head_hash"], verified["head_hash"]);
  EXPECT_EQ(results[6]["events"], verified["checked_events"].get<std::uint64_t>() - 1);

  const auto records = tavelu::testing::reference_json_lines("tests/engine/replay/journal_reference.py archive " +
                                                             std::string(chain_start) + " " + archive);
  ASSERT_EQ(records.size(), verified["checked_events"].get<std::size_t>() + 1);
  EXPECT_EQ(records[0]["kind"], "genesis");
  EXPECT_EQ(records[1]["action"], "layer.add");
  EXPECT_EQ(records[2]["action"], "brush.set");
  const auto& footer = records.back()["footer"];
  EXPECT_EQ(footer["final"], verified["head_hash"]);
  EXPECT_EQ(footer["matches_chain"], true);
  EXPECT_EQ(footer["ends_at_file_end"], true);
}

}  // namespace
}  // namespace tavelu::cli::testing
