// The replay journal of a console script: the events of its actions,
// verification, an archive exported and loaded back, and an independent
// Python reading of that archive. (A script stops at its first failing
// line, so a failed action's entry is checked on the session itself.)

#include <cstdint>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "reference_script.h"
#include "support/rgba_image.h"
#include "script_answers.h"

namespace tavelu::cli::testing {
namespace {

// Gives one entry per output line, in order, so results[i] in the tests belongs to the i-th line
// of the script. A line that does not parse fails the test but still adds a null value, which
// keeps the later indexes in step.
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
  // The checks below pick answers by position: 3 is replay.events, 4 replay.verify, 5
  // replay.export and 6 replay.load. A line added or moved here shifts those indexes and the
  // expected event counts.
  const std::string script = line("layer.add") + line("brush.set", R"({"radius":9})") + line("layer.add") +
                             line("replay.events") + line("replay.verify") +
                             line("replay.export", R"({"path":")" + archive + R"("})") +
                             line("replay.load", R"({"path":")" + archive + R"("})");
  const CliRun run = run_script(script);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto results = answers(run);
  // Must stop the test on a mismatch, since the indexes up to 6 below rely on it.
  ASSERT_EQ(results.size(), 7u) << run.out;

  const json::Value& events = results[3]["events"];
  std::vector<std::string> kinds;
  // Only an entry of kind "action" is listed by its action name; the genesis entry is listed by
  // its kind, which is why it heads the expected list.
  for (const auto& event : events)
    kinds.push_back(event["source"]["kind"] == "action" ? event["source"]["action"].get<std::string>()
                                                        : event["source"]["kind"].get<std::string>());
  EXPECT_EQ(kinds, (std::vector<std::string>{"genesis", "layer.add", "brush.set", "layer.add"}));
  // Index 2 is the brush.set entry because the genesis takes index 0 and the first layer.add index
  // 1.
  EXPECT_EQ(events[2]["source"]["args"], (json::Value{{"radius", 9}}));
  EXPECT_EQ(results[3]["total"], 4);

  const json::Value& verified = results[4];
  EXPECT_EQ(verified["valid"], true);
  EXPECT_EQ(verified["checks"], (json::Value{"sequence", "timestamps", "SHA-256 chain", "tile bounds", "before state",
                                             "after state", "sealed footer"}));
  EXPECT_EQ(verified["checked_events"], 4) << "the genesis and three actions; reading the journal adds nothing";
  // Export and load must both report the head that verification found, so the archive carries the
  // same chain out and back in.
  EXPECT_EQ(results[5]["head_hash"], verified["head_hash"]);
  EXPECT_EQ(results[6]["head_hash"], verified["head_hash"]);
  // The load's count leaves out the genesis: 4 checked events give 3 here.
  EXPECT_EQ(results[6]["events"], verified["checked_events"].get<std::uint64_t>() - 1);

  const auto records = tavelu::testing::reference_json_lines("tests/engine/replay/journal_reference.py archive " +
                                                             std::string(chain_start) + " " + archive);
  // The Python reader returns the footer as one more record after the events, so 4 checked events
  // make 5 records. Stopping here also guards the fixed indexes and back() below.
  ASSERT_EQ(records.size(), verified["checked_events"].get<std::size_t>() + 1);
  EXPECT_EQ(records[0]["kind"], "genesis");
  EXPECT_EQ(records[1]["action"], "layer.add");
  EXPECT_EQ(records[2]["action"], "brush.set");
  const auto& footer = records.back()["footer"];
  EXPECT_EQ(footer["final"], verified["head_hash"]);
  EXPECT_EQ(footer["matches_chain"], true);
  EXPECT_EQ(footer["ends_at_file_end"], true);
}

// Ramps with noise, as a photograph: its entry's text runs over many
// compressed pieces, the gradient layer's entry too.
test::RgbaImage noisy_photo(std::uint32_t side) {
  // The size is widened to size_t before multiplying, four bytes per pixel: side 2048 needs
  // 16,777,216 bytes.
  test::RgbaImage image{side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 4)};
  std::uint32_t noise = 5;
  for (std::uint32_t y = 0; y < side; ++y)
    for (std::uint32_t x = 0; x < side; ++x) {
      std::uint8_t* pixel = &image.rgba[(std::size_t{y} * side + x) * 4];
      // Unsigned arithmetic wraps modulo 2^32, and the seed is fixed, so every run gets the same
      // picture. From 5 the first step gives 1222621274, whose top four bits are 4.
      noise = noise * 1103515245u + 12345u;
      const std::uint32_t jitter = noise >> 28;
      // The ramp reaches 254 at x = 2047 with side 2048, so a jitter of 15 makes 269, which the
      // mask wraps to 13. The first pixel, with jitter 4, is red 4, green 2, blue 1.
      pixel[0] = static_cast<std::uint8_t>((x * 255 / side + jitter) & 0xFF);
      pixel[1] = static_cast<std::uint8_t>((y * 255 / side + (jitter >> 1)) & 0xFF);
      pixel[2] = static_cast<std::uint8_t>(((x + y) * 127 / side + (jitter >> 2)) & 0xFF);
      pixel[3] = 255;
    }
  return image;
}

// Two runs share the project file: the first imports the picture, adds a gradient layer and saves,
// the second reopens the project, verifies its journal and exports it for the Python reader.
TEST_F(CliTest, APhotoProjectWithAGradientLayerReopensWithEveryRecordWhole) {
  const std::string photo = path("photo.png").string();
  ASSERT_TRUE(test::write_png(photo, noisy_photo(2048)).ok());
  const std::string project = path("photo.tvl").string();
  const std::string archive = path("reopened.tvreplay").string();
  const CliRun saved = run_script(
      line("document.open", R"({"path":")" + photo + R"("})") + line("layer.add") +
      line("layer.gradient", R"({"x0":0,"y0":0,"x1":2048,"y1":2048,"start_color":"#102030","end_color":"#F0E0D0"})") +
      line("document.save", R"({"path":")" + project + R"("})"));
  ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
  const CliRun reopened = run_script(line("document.open", R"({"path":")" + project + R"("})") +
                                     line("replay.verify") +
                                     line("replay.export", R"({"path":")" + archive + R"("})"));
  ASSERT_EQ(reopened.status, 0) << reopened.out << reopened.err;
  const auto results = answers(reopened);
  ASSERT_EQ(results.size(), 3u) << reopened.out;
  // Reopening must succeed without any warnings in its answer; the exit status alone would not
  // show them.
  EXPECT_FALSE(results[0].contains("warnings")) << results[0];
  EXPECT_EQ(results[1]["valid"], true) << results[1];

  const auto records = tavelu::testing::reference_json_lines("tests/engine/replay/journal_reference.py archive " +
                                                             std::string(chain_start) + " " + archive);
  ASSERT_EQ(records.size(), results[1]["checked_events"].get<std::size_t>() + 1);
  std::vector<std::string> actions;
  // Stops one short of the end because the last record is the footer, which is checked separately
  // below.
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    ASSERT_FALSE(records[i].contains("fault")) << records[i];
    // The kind filter keeps the genesis out of the list of actions.
    if (records[i]["kind"] == "action") actions.push_back(records[i]["action"]);
  }
  // The first four actions come from the run that saved the project, the last document.open from
  // the run that reopened it, so the journal continues across runs.
  EXPECT_EQ(actions, (std::vector<std::string>{"document.open", "layer.add", "layer.gradient", "document.save",
                                               "document.open"}));
  EXPECT_EQ(records.back()["footer"]["final"], results[1]["head_hash"]);
  EXPECT_EQ(records.back()["footer"]["matches_chain"], true);
}

}  // namespace
}  // namespace tavelu::cli::testing
