// The brush and preset actions through the console program, as a user runs
// them: scripts against an empty configuration folder, a profile edited by
// hand while a script runs, and the bundle export compared with the golden
// file written by tests/configuration/make_bundle_golden.py.

#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

// The two raw literals join into one complete JSON object, which upsert_line splices in as the
// value of its "parameters" key.
const std::string parameters =
    R"({"radius":6,"opacity":1,"hardness":0.85,"stabilizer":0.35,"pressure_size":true,"pressure_opacity":false,)"
    R"("pressure_gamma":1,"minimum_radius":0.08,"spacing":0.11,"minimum_opacity":0,"flow":1,"opacity_mode":"dab"})";

// One script line, ended by its newline. `extra` lands between two members of "args", so it must
// be empty or whole members with a trailing comma, as in `"expected_library_token":3,`.
std::string upsert_line(const std::string& extra = "") {
  return R"({"action":"brush.presets.upsert","args":{"name":"Ink","owner":"painting","tool_id":"brush",)" + extra +
         R"("parameters":)" + parameters + "}}\n";
}

std::string fixture_text(const char* name) {
  return read_file(fs::path(TAVELU_SOURCE_DIR) / "tests/configuration/fixtures" / name);
}

// A line that does not parse is recorded as a failure without stopping the test; the caller goes
// on with an empty value.
json::Value line_value(const std::string& line) {
  auto value = json::parse(line);
  EXPECT_TRUE(value.ok()) << line;
  return value.ok() ? value.value() : json::Value();
}

json::Value result_of(const std::string& line) { return line_value(line)["data"]["result"]; }
json::Value error_of(const std::string& line) { return line_value(line)["error"]; }

// SetUp makes only the folder, so a run starts without a settings.json unless the test writes one
// first.
class BrushCliTest : public CliTest {
 protected:
  void SetUp() override { fs::create_directories(config()); }
  fs::path settings() const { return config() / "settings.json"; }

  // The lines of a script that must run to its end.
  std::vector<std::string> run_ok(const std::string& script) {
    // A failed run does not stop here: its lines are still returned, so callers assert the number
    // of lines before they index them.
    const CliRun run = run_script(script);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return lines_of(run.out);
  }
};

// Each upsert or delete raises the library token by one, while next_id goes up only when a preset
// is created. Both the saved file and a second run are checked.
TEST_F(BrushCliTest, PresetIdsAreNeverReusedAcrossRuns) {
  const auto first = run_ok(upsert_line());
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(result_of(first[0]), (json::Value{{"library_token", 2}, {"preset_id", 1}}));
  auto saved = json::parse(read_file(settings()));
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.value()["brush_presets"]["next_id"], 2);
  EXPECT_EQ(saved.value()["brush_presets"]["items"][0]["name"], "Ink");

  // A new run loads the library: its token starts at 2.
  const CliRun second = run_script(R"({"action":"brush.presets.delete","args":{"preset_id":1}})" "\n" + upsert_line() +
                                   upsert_line(R"("expected_library_token":3,)"));
  // The last line alone fails: the delete takes the token from 2 to 3 and the upsert to 4, so the
  // expected 3 is stale by then. The two answers before it are still printed.
  EXPECT_EQ(second.status, 1);
  const auto lines = lines_of(second.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(result_of(lines[0]), (json::Value{{"deleted_preset_id", 1}, {"library_token", 3}}));
  // The delete left the library empty, yet the new preset gets 2 and not 1, because the id comes
  // from the saved next_id.
  EXPECT_EQ(result_of(lines[1]), (json::Value{{"library_token", 4}, {"preset_id", 2}}));
  EXPECT_EQ(error_of(lines[2])["code"], "preset_library_changed");
}

// Reads one line of the child's output, waiting up to a minute for it.
std::string next_line(int fd, std::string& pending) {
  for (;;) {
    // Buffered bytes are looked at before polling: one read can bring several lines, and the child
    // may write nothing more. What follows the newline stays in `pending`, so each call for one
    // descriptor must pass the same string.
    if (const auto end = pending.find('\n'); end != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return line;
    }
    pollfd ready{fd, POLLIN, 0};
    // A timeout or a poll error gives an empty string, as do end of file and a read error below.
    // The minute starts again with each chunk.
    if (::poll(&ready, 1, 60000) <= 0) return {};
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count <= 0) return {};
    pending.append(buffer, static_cast<std::size_t>(count));
  }
}

TEST_F(BrushCliTest, AProfileEditedByHandDuringARunIsNeverOverwritten) {
  // The script is read from a pipe, so the file changes between two lines.
  // The runner reads its script in whole blocks, so the first line is padded
  // to 1 MiB (a multiple of any block size up to that): it runs before the
  // second is written.
  Child child = start_child(cli_program,
                            {"run", "/dev/stdin", "--plugins", plugins().string(), "--config-dir", config().string()},
                            config_home(), path(""));
  ASSERT_GT(child.pid, 0);
  std::string pending;
  std::string upsert = upsert_line();
  // The spaces go in before the final newline, so the line still ends the block: the total is
  // exactly 1048576 bytes, newline included. Blanks after the closing brace leave the JSON valid.
  upsert.insert(upsert.size() - 1, 1048576 - upsert.size(), ' ');
  // A pipe may take fewer bytes than offered, so the rest is sent in further writes.
  for (std::size_t sent = 0; sent < upsert.size();) {
    const ssize_t count = ::write(child.in, upsert.data() + sent, upsert.size() - sent);
    ASSERT_GT(count, 0);
    sent += static_cast<std::size_t>(count);
  }
  // Waiting for this answer sets the order: the preset is handled before the file is read and
  // edited below.
  EXPECT_EQ(result_of(next_line(child.out, pending))["preset_id"], 1);

  std::string edited = read_file(settings());
  const auto name = edited.find("\"Ink\"");
  ASSERT_NE(name, std::string::npos);
  // 5 is the length of "Ink" with its two quotes.
  edited.replace(name, 5, "\"Edited by hand\"");
  write_file(settings(), edited);

  const std::string remove = R"({"action":"brush.presets.delete","args":{"preset_id":1}})" "\n";
  ASSERT_EQ(::write(child.in, remove.data(), remove.size()), static_cast<ssize_t>(remove.size()));
  ::close(child.in);  // the end of the script lets the last block be read
  const json::Value error = error_of(next_line(child.out, pending));
  EXPECT_EQ(error["code"], "preset_library_changed");
  // The count is 0 although the upsert line succeeded: it leaves out earlier lines of the script.
  EXPECT_EQ(error["message"],
            "The profile library changed outside this session; reload the preset library before retrying (0 steps "
            "completed; sequential actions do not roll back previous steps)");
  EXPECT_EQ(wait_child(child.pid), 1);
  ::close(child.out);
  ::close(child.err);
  // Compared after the child has exited, so a write on its way out would show as well.
  EXPECT_EQ(read_file(settings()), edited);
}

TEST_F(BrushCliTest, ExportWritesTheGoldenBundleAndImportDoublesIt) {
  write_file(settings(), fixture_text("bundle_library_settings.json"));
  const std::string golden = fixture_text("bundle_5_2.json");
  // A SHA-256 in hexadecimal is 64 characters; anything after them in the fixture is dropped.
  const std::string digest = fixture_text("bundle_5_2.json.sha256").substr(0, 64);
  const fs::path bundle = path("My Brushes.json");
  // Two UTF-8 byte order marks of three bytes each stand before the bundle; the import must accept
  // both.
  write_file(path("marked.json"), "\xEF\xBB\xBF\xEF\xBB\xBF" + golden);

  // The export comes first because the first import reads the file it writes. The paths go into
  // the JSON unescaped, so they must hold no quote or backslash.
  const auto lines = run_ok(
      R"({"action":"brush.presets.export","args":{"path":")" + bundle.string() + R"(","preset_ids":[5,2]}})" "\n"
      R"({"action":"brush.presets.import","args":{"path":")" + bundle.string() + R"("}})" "\n"
      R"({"action":"brush.presets.import","args":{"path":")" + path("marked.json").string() + R"("}})" "\n"
      R"({"action":"brush.presets.query"})" "\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(read_file(bundle), golden);
  // The ids come back in the order asked for, 5 then 2, and the imports below number their copies
  // in that order.
  EXPECT_EQ(result_of(lines[0]), (json::Value{{"bytes", golden.size()},
                                             {"path", bundle.string()},
                                             {"preset_ids", {5, 2}},
                                             {"sha256", digest}}));
  const json::Value imported = result_of(lines[1]);
  EXPECT_EQ(imported["imported_ids"], (json::Value{6, 7}));
  EXPECT_EQ(imported["id_map"], (json::Value{{{"preset_id", 6}, {"source_id", 5}}, {{"preset_id", 7}, {"source_id", 2}}}));
  EXPECT_EQ(imported["sha256"], digest);
  const json::Value marked = result_of(lines[2]);
  EXPECT_EQ(marked["imported_ids"], (json::Value{8, 9}));
  // The size counts the file as it lies on disk, with the six bytes of the marks.
  EXPECT_EQ(marked["bytes"], golden.size() + 6);

  const json::Value library = result_of(lines[3])["library"];
  // Three presets from the fixture and two from each of the two imports.
  ASSERT_EQ(library["items"].size(), 7u);
  // The imported copies equal the originals but for their ids.
  for (const auto& [copy, original] : {std::pair<std::size_t, std::size_t>{3, 2}, {4, 0}, {5, 2}, {6, 0}}) {
    // Copies, so erasing an id leaves the library whole for later pairs. Item 3 is preset 6, made
    // from source 5, which is item 2; item 4 is preset 7, made from source 2, which is item 0.
    json::Value a = library["items"][copy];
    json::Value b = library["items"][original];
    a.erase("id");
    b.erase("id");
    EXPECT_EQ(a, b) << copy;
  }

  // One byte over 1 MiB, filled with trailing spaces: the text is still a valid bundle, so size is
  // the only ground for refusal.
  std::string large = golden;
  large.append(1048577 - large.size(), ' ');
  write_file(path("large.json"), large);
  const CliRun refused = run_script(R"({"action":"brush.presets.import","args":{"path":")" +
                                    path("large.json").string() + R"("}})" "\n");
  EXPECT_EQ(refused.status, 1);
  const auto refusal = lines_of(refused.out);
  ASSERT_EQ(refusal.size(), 1u);
  EXPECT_EQ(error_of(refusal[0])["message"],
            "Brush preset bundle exceeds 1 MiB (0 steps completed; sequential actions do not roll back previous steps)");
}

TEST_F(BrushCliTest, PreviewTipTurnsAndCapture) {
  const auto lines = run_ok(
      R"({"action":"brush.preview"})" "\n"
      R"({"action":"brush.angle.adjust","args":{"delta_degrees":170}})" "\n"
      R"({"action":"brush.angle.adjust","args":{"delta_degrees":15}})" "\n"
      R"({"action":"brush.set","args":{"tip_angle":179.5}})" "\n"
      R"({"action":"brush.angle.adjust","args":{"delta_degrees":0.5}})" "\n");
  ASSERT_EQ(lines.size(), 5u);
  const json::Value preview = result_of(lines[0]);
  EXPECT_EQ(preview["width"], 192);
  EXPECT_EQ(preview["height"], 48);
  EXPECT_EQ(preview["format"], "a8");
  EXPECT_EQ(preview["tool_id"], "brush");
  // 9216 bytes make 12288 characters of Base64 with no padding.
  const std::string data = preview["data"];
  // 192 x 48 pixels at one byte each are 9216 bytes; that divides by 3, and 9216 / 3 * 4 = 12288.
  EXPECT_EQ(data.size(), 12288u);
  EXPECT_EQ(data.find('='), std::string::npos);
  // Angles wrap into the range from -180 up to but not including 180: 170 + 15 = 185 becomes -175.
  EXPECT_EQ(result_of(lines[2])["parameters"]["tip_angle"], -175.0);
  // The upper end itself wraps: 179.5 + 0.5 = 180 is reported as -180.
  EXPECT_EQ(result_of(lines[4])["parameters"]["tip_angle"], -180.0);

  // A run of its own, since it must fail while the script above must succeed. Nothing is painted
  // before the capture, so there is nothing to sample.
  const CliRun capture = run_script(R"({"action":"brush.tip.capture"})" "\n");
  EXPECT_EQ(capture.status, 1);
  const auto refusal = lines_of(capture.out);
  ASSERT_EQ(refusal.size(), 1u);
  EXPECT_EQ(error_of(refusal[0])["code"], "empty_brush_tip");
  EXPECT_EQ(error_of(refusal[0])["message"],
            "The sampled brush tip is empty (0 steps completed; sequential actions do not roll back previous steps)");
}

}  // namespace
}  // namespace tavelu::cli::testing
