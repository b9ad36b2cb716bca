// Images in and PNG out through `tavelu-cli run`: an export at 300 ppi that
// pngcheck accepts with its density and whose answered digest is the
// file's, a picture that goes in and out unchanged, and the target rules.

#include <cstdio>
#include <string>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "reference_script.h"

namespace tavelu::cli::testing {
namespace {

// Standard output of a shell command; empty when it fails.
std::string command_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  // A pipe that can't be opened yields the same empty string as a command that fails, so callers
  // need only one check.
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  // The exit status is known only once the pipe is closed. Output read before a non-zero exit is
  // dropped, so a tool that prints and then fails can't satisfy a later text search.
  return ::pclose(pipe) == 0 ? out : std::string();
}

// A line that doesn't parse records a failure without stopping the test, and the caller goes on
// with a null value.
json::Value result_of(const std::string& line) {
  auto value = json::parse(line);
  EXPECT_TRUE(value.ok()) << line;
  return value.ok() ? value.value() : json::Value();
}

TEST_F(CliTest, AnExportAt300PpiPassesPngcheckWithItsDigest) {
  const std::string target = path("art.png").string();
  const CliRun run = run_script(
      R"({"action":"canvas.new","args":{"width":160,"height":90,"background":"#F0E0D0"}})" "\n"
      R"({"action":"canvas.stroke","args":{"points":[{"x":10,"y":10},{"x":150,"y":80}]}})" "\n"
      R"({"action":"canvas.resolution","args":{"resolution_ppi":300}})" "\n"
      R"({"action":"canvas.export","args":{"path":")" + target + R"("}})" "\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const auto lines = lines_of(run.out);
  // Must stop the test on a wrong count, since the export's answer is read by index as the fourth
  // line.
  ASSERT_EQ(lines.size(), 4u);
  const json::Value exported = result_of(lines[3])["data"]["result"];
  EXPECT_EQ(exported["path"], target);

  const std::string check = command_output("pngcheck -v " + target);
  EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
  // The density is stored per metre: 300 / 0.0254 = 11811.02, rounded to 11811. The offset fixes
  // the chunk's place straight after the header: 8 signature bytes + 25 of IHDR + 4 of length = 37
  // = 0x25, where the chunk's type begins.
  EXPECT_NE(check.find("chunk pHYs at offset 0x00025, length 9: 11811x11811 pixels/meter (300 dpi)"),
            std::string::npos)
      << check;
  EXPECT_NE(check.find("160 x 90 image, 32-bit RGB+alpha, non-interlaced"), std::string::npos) << check;
  const std::string sum = command_output("sha256sum " + target);
  // A SHA-256 digest is 64 hex digits. An empty result from a failed command stops here, before
  // the prefix is compared.
  ASSERT_GE(sum.size(), 64u);
  EXPECT_EQ(exported["sha256"], sum.substr(0, 64));
}

TEST_F(CliTest, APictureGoesInAndOutWithItsPixels) {
  const std::string photo = path("photo.png").string();
  const std::string copy = path("copy.png").string();
  ASSERT_EQ(tavelu::testing::reference_json_lines("tests/bin/pillow_pixels.py write " + photo).size(), 1u);
  const CliRun run = run_script(R"({"action":"document.open","args":{"path":")" + photo + R"("}})" "\n"
                                R"({"action":"canvas.export","args":{"path":")" + copy + R"("}})" "\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const json::Value opened = result_of(lines_of(run.out).at(0))["data"]["result"];
  // The odd, unequal sides would expose a swapped width and height.
  EXPECT_EQ(opened["width"], 53);
  EXPECT_EQ(opened["height"], 41);
  // The two files are compared by the helper script, not byte by byte, so a different PNG encoding
  // of the picture isn't itself a failure.
  const auto same = tavelu::testing::reference_json_lines("tests/bin/pillow_pixels.py same " + photo + " " + copy);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0]["same"], true);
}

TEST_F(CliTest, ExportTargetsThatAreRefused) {
  struct Case {
    std::string target;
    std::string failure;
  };
  const std::string names =
      "PNG output needs a regular filename without trailing dots, spaces or stream syntax";
  // Each expected text leaves its message string unclosed, so it matches as a prefix and whatever
  // the program appends doesn't matter. The upper-case TVL expects the project extension to be
  // recognised whatever its case.
  const std::vector<Case> cases = {
      {path("x.png.").string(), R"({"code":"invalid_export_path","message":")" + names},
      {path("x.png ").string(), R"({"code":"invalid_export_path","message":")" + names},
      {path("x.png:alt").string(), R"({"code":"invalid_export_path","message":")" + names},
      {path("x.TVL").string(), R"({"code":"project_overwrite","message":"PNG export cannot replace a native project)"},
      {path("").string(), R"({"code":"io","message":"PNG output path is not a regular file)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.target);
    const CliRun run = run_script(R"({"action":"canvas.export","args":{"path":")" + test.target + R"("}})" "\n");
    EXPECT_NE(run.status, 0);
    // The search runs on the raw output, so the code must come directly before the message,
    // without spaces between them.
    EXPECT_NE(run.out.find(test.failure), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace tavelu::cli::testing
