// The endpoint file: its exact text, reading it back with its limits and
// checks, and removing it only for the instance that wrote it.

#include "automation/endpoint_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/fixtures/json/fixture_lines.h"
#include "temp_folder.h"

namespace tavelu::automation {
namespace {

namespace fs = std::filesystem;

// Exercises the session file from both ends: text that the code writes, text that it must accept
// or refuse, and the condition under which it deletes the file. SetUp makes a folder for each test
// and TearDown deletes it with whatever was written inside. The helpers `write` and `contents`
// handle raw bytes without the reader or writer under test, so a mistake shared by those two
// cannot cancel itself out.
class EndpointFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-endpoint");
    // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise write
    // relative to the working directory.
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path write(const std::string& text) {
    const fs::path file = folder_ / "session.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller reads the file. Truncation matters because the table loop below writes every case
    // to the same name.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
  }
  static std::string contents(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // The empty braces are the end-of-stream iterator. A file that cannot be opened gives an empty
    // string, which then fails the comparison.
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  fs::path folder_;
};

// Indented, members in declaration order, reverse solidi doubled, no line
// feed after the brace; written through the temporary name, which is gone.
TEST_F(EndpointFileTest, WrittenByteForByte) {
  // The C++ literal is already escaped once, so the pipe name has two leading reverse solidi and
  // the file has four. Formatting does not apply the reader's checks: ReadingLimitsAndChecks
  // refuses a pipe name of this form.
  EXPECT_EQ(endpoint_text(Endpoint{1, 7, "\\\\.\\pipe\\tavelu-7-8-0"}).value(),
            "{\n  \"version\": 1,\n  \"pid\": 7,\n  \"pipe\": \"\\\\\\\\.\\\\pipe\\\\tavelu-7-8-0\"\n}");
  // Neither of these two folders exists yet, so the write has to create them.
  const fs::path config = folder_ / "config" / "TaVeLu";
  const Endpoint endpoint{1, 4242, "/run/user/1000/tavelu-4242-1700000000000000000-0"};
  ASSERT_TRUE(write_endpoint_file(config, endpoint).ok());
  EXPECT_EQ(contents(config / "session.json"),
            "{\n  \"version\": 1,\n  \"pid\": 4242,\n  \"pipe\": \"/run/user/1000/tavelu-4242-1700000000000000000-0\"\n}");
  EXPECT_FALSE(fs::exists(config / "session.json.tmp"));
  const auto read = read_endpoint_file(config / "session.json");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->pid, 4242u);
  EXPECT_EQ(read->pipe, endpoint.pipe);

  // The byte 0xff cannot occur in UTF-8, so no JSON text exists for this pipe name and the write
  // reports an error.
  EXPECT_EQ(write_endpoint_file(config, Endpoint{1, 1, "/tmp/tavelu-\xff"}).error(),
            (ActionError{"invalid_arguments", "string contains invalid UTF-8 characters"}));
}

// Every text of the reference table reads as the serde reference reads it.
TEST_F(EndpointFileTest, ReadsAsTheReferenceReads) {
  const auto cases = json::testing::read_fixture("endpoint_cases.txt", "tests/automation/fixtures");
  // Without this, an empty or shortened table would let the loop pass having compared little or
  // nothing.
  ASSERT_GT(cases.size(), 50u);
  for (const auto& line : cases) {
    SCOPED_TRACE("line " + std::to_string(line.line_number));
    const auto parsed = parse_endpoint(line.input);
    std::string answer;
    if (parsed.ok()) {
      // A good record becomes one line such as: ok 1 7 "/run/x". The pipe is written as JSON text,
      // so a line feed or quote inside it is escaped and the answer still fits one line of the
      // table.
      answer = "ok " + std::to_string(parsed->version) + " " + std::to_string(parsed->pid) + " ";
      answer += json::to_text(json::Value(parsed->pipe)).value();
    } else {
      answer = parsed.error().message();
    }
    EXPECT_EQ(answer, line.answer);
  }
}

TEST_F(EndpointFileTest, ReadingLimitsAndChecks) {
  const std::string record = R"({"version": 1, "pid": 3, "pipe": "/run/tavelu-3-4-0"})";
  // The record is 53 bytes, so 16331 spaces bring it to 16384. White space after the value is
  // valid JSON, which leaves the size as the one thing that differs from an ordinary file.
  const fs::path exact = write(record + std::string(max_endpoint_file_bytes - record.size(), ' '));
  ASSERT_EQ(fs::file_size(exact), 16384u);
  EXPECT_TRUE(read_endpoint_file(exact).ok());
  // One more space makes 16385 bytes, so the limit itself is still accepted and the first byte
  // past it is not.
  const fs::path over = write(record + std::string(max_endpoint_file_bytes + 1 - record.size(), ' '));
  EXPECT_EQ(read_endpoint_file(over).error(), (ActionError{"ipc", "Session file is too large"}));

  const ActionError invalid{"ipc", "Invalid TaVeLu session file"};
  struct Case {
    const char* text;
    ActionError expected;
  };
  // The first four records are well formed and fail the checks on version and pipe: wrong version,
  // wrong name prefix, relative path, named-pipe form. The last two fail while parsing and keep
  // the parser's own message. Its column is that of the last character read: `{"version": -1` is
  // 14 characters long. The repeated `pid` is reported before the unusable pipe "x" is looked at.
  const Case cases[] = {
      {R"({"version": 2, "pid": 1, "pipe": "/run/tavelu-1-2-0"})", invalid},
      {R"({"version": 1, "pid": 1, "pipe": "/run/other-1-2-0"})", invalid},
      {R"({"version": 1, "pid": 1, "pipe": "tavelu-1-2-0"})", invalid},
      {R"({"version": 1, "pid": 1, "pipe": "\\\\.\\pipe\\tavelu-1-2-0"})", invalid},
      {R"({"version": -1, "pid": 1, "pipe": "/run/tavelu-1-2-0"})",
       {"invalid_arguments", "invalid value: integer `-1`, expected u32 at line 1 column 14"}},
      {R"({"version": 1, "pid": 1, "pid": 2, "pipe": "x"})",
       {"invalid_arguments", "duplicate field `pid` at line 1 column 30"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(read_endpoint_file(write(test.text)).error(), test.expected);
  }
  EXPECT_EQ(read_endpoint_file(folder_ / "missing.json").error().code, "io");
}

TEST_F(EndpointFileTest, RemovedOnlyForItsOwnPipe) {
  ASSERT_TRUE(write_endpoint_file(folder_, Endpoint{1, 5, "/run/tavelu-5-6-0"}).ok());
  // Only the last number differs from the name in the file, 1 against 0, so matching the process
  // id or a prefix is not enough to delete it.
  remove_endpoint_file_naming(folder_, "/run/tavelu-5-6-1");
  EXPECT_TRUE(fs::exists(folder_ / "session.json"));
  remove_endpoint_file_naming(folder_, "/run/tavelu-5-6-0");
  EXPECT_FALSE(fs::exists(folder_ / "session.json"));
  // The array form names a pipe too; a file that does not parse is left.
  write(R"([1, 5, "/run/tavelu-5-6-0"])");
  remove_endpoint_file_naming(folder_, "/run/tavelu-5-6-0");
  EXPECT_FALSE(fs::exists(folder_ / "session.json"));
  write(R"({"pipe": "/run/tavelu-5-6-0"})");
  // The pipe matches, but version and pid are missing, so the text is no valid record and the
  // matching name does not count.
  remove_endpoint_file_naming(folder_, "/run/tavelu-5-6-0");
  EXPECT_TRUE(fs::exists(folder_ / "session.json"));
}

}  // namespace
}  // namespace tavelu::automation
