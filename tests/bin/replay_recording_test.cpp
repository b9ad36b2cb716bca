// A painting script recorded by the console: the recorded states are the
// same on every run, also when the C library may not pick its AVX2 and FMA
// variants.

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

// Sets an environment variable (for the children started) for one scope.
class ChildVariable {
 public:
  ChildVariable(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
  ~ChildVariable() { ::unsetenv(name_); }

 private:
  const char* name_;
};

json::Value last_status(const CliRun& run) {
  const auto lines = lines_of(run.out);
  if (lines.empty()) return nullptr;
  auto line = json::parse(lines.back());
  return line.ok() ? (*line)["data"]["result"] : json::Value(nullptr);
}

TEST_F(CliTest, ThePaintingScriptRecordsTheSameStatesOnEveryMachine) {
  const std::string script =
      R"({"action":"canvas.new","args":{"width":300,"height":200}})" "\n"
      R"({"action":"brush.set","args":{"radius":14,"hardness":0.4,"opacity":0.7,"color":"#3366CC"}})" "\n"
      R"({"action":"canvas.stroke","args":{"points":[{"x":10,"y":10,"pressure":0.2},{"x":200,"y":120,"pressure":0.9},{"x":290,"y":40}]}})" "\n"
      R"({"action":"view.set","args":{"zoom":1.5}})" "\n"
      R"({"action":"canvas.stroke","args":{"points":[{"x":20,"y":190},{"x":160,"y":20,"pressure":0.5}]}})" "\n"
      R"({"action":"history.undo"})" "\n"
      R"({"action":"canvas.stroke","args":{"points":[{"x":5,"y":100},{"x":295,"y":101},{"x":150,"y":195}]}})" "\n"
      R"({"action":"replay.status"})" "\n";
  std::vector<json::Value> statuses;
  for (int run = 0; run < 2; ++run) {
    const CliRun recorded = run_script(script);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    statuses.push_back(last_status(recorded));
  }
  {
    ChildVariable tunables("GLIBC_TUNABLES", "glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4");
    const CliRun recorded = run_script(script);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    statuses.push_back(last_status(recorded));
  }
  const json::Value& first = statuses[0];
  ASSERT_TRUE(first.is_object()) << first;
  EXPECT_EQ(first["recording"], true);
  EXPECT_EQ(first["fault"], nullptr);
  EXPECT_EQ(first["width"], 300);
  // Each entry also records when it was made, which no two runs share;
  // the state and the picture must be the same byte for byte.
  for (std::size_t i = 1; i < statuses.size(); ++i) {
    for (const char* key : {"state_hash", "surface_hash", "events", "frames"})
      EXPECT_EQ(statuses[i][key], first[key]) << key << " of run " << i;
  }
}

}  // namespace
}  // namespace tavelu::cli::testing
