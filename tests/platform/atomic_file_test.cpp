/*
 * Checks how files are written beside their target and moved over it, working on real files in a
 * temporary folder made for each test. Data goes to a file under a temporary name, which is then
 * renamed onto the target, so a failure before the rename leaves the old contents in place. The
 * tests look at both names afterwards, with symbolic links, leftovers and a directory in the way.
 * NewFile is the lower step: it creates a file only under a free name, takes data whole or through
 * a callback, and is closed off with finish().
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tavelu::platform {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelu-atomic-XXXXXX").string();
    // mkdtemp replaces the six X characters in the buffer itself, so it needs a writable string,
    // and the folder's real name is known only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path at(const char* name) const { return folder_ / name; }

  static void put(const fs::path& file, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the test goes on to move or read it.
    std::ofstream(file, std::ios::binary) << text;
  }
  // A missing file reads as an empty string, so the tests ask for existence or size separately
  // where emptiness or absence matters.
  static std::string contents(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  // Temporary files and targets share this folder and so its file system, which a rename requires.
  fs::path folder_;
};

TEST_F(AtomicFile, ReplaceOverExistingFile) {
  put(at("settings.json.tmp"), "new");
  put(at("settings.json"), "old");
  ASSERT_TRUE(replace_file_atomically(at("settings.json.tmp"), at("settings.json")).ok());
  EXPECT_EQ(contents(at("settings.json")), "new");
  EXPECT_FALSE(fs::exists(at("settings.json.tmp")));
}

TEST_F(AtomicFile, ReplaceWithoutTargetCreatesIt) {
  put(at("a.tmp"), "data");
  ASSERT_TRUE(replace_file_atomically(at("a.tmp"), at("a")).ok());
  EXPECT_EQ(contents(at("a")), "data");
}

TEST_F(AtomicFile, MissingSourceLeavesTarget) {
  put(at("settings.json"), "old");
  auto replaced = replace_file_atomically(at("missing.tmp"), at("settings.json"));
  ASSERT_FALSE(replaced.ok());
  // The text joins the system's message with its number; 2 is ENOENT on Linux.
  EXPECT_EQ(replaced.error().text, "No such file or directory (os error 2)");
  EXPECT_EQ(contents(at("settings.json")), "old");
}

TEST_F(AtomicFile, WriteCreatesAndReplaces) {
  ASSERT_TRUE(write_file_atomically(at("doc.tvl"), std::string_view("first"), at("doc.tvl.tmp")).ok());
  EXPECT_EQ(contents(at("doc.tvl")), "first");
  // The length is given because the first byte is zero and would end a C string at once. The three
  // escapes and the seven characters of " second" make 10 bytes.
  const std::string binary("\0\x01\xff second", 10);
  ASSERT_TRUE(write_file_atomically(at("doc.tvl"), std::string_view(binary), at("doc.tvl.tmp")).ok());
  EXPECT_EQ(contents(at("doc.tvl")), binary);
  EXPECT_FALSE(fs::exists(at("doc.tvl.tmp")));
  ASSERT_TRUE(write_file_atomically(at("doc.tvl"), std::string_view(), at("doc.tvl.tmp")).ok());
  EXPECT_EQ(fs::file_size(at("doc.tvl")), 0u);
}

TEST_F(AtomicFile, WrittenFileIsWorldReadableOnly) {
  const mode_t previous = ::umask(022);
  // The result is kept and checked only after the mask is restored: the mask belongs to the whole
  // process, and a failing ASSERT leaves the test at once. Fixing it at 022 makes the expected
  // 0644 independent of the environment.
  auto written = write_file_atomically(at("a.json"), std::string_view("{}"), at("a.json.tmp"));
  ::umask(previous);
  ASSERT_TRUE(written.ok());
  struct stat status {};
  ASSERT_EQ(::stat(at("a.json").c_str(), &status), 0);
  // The mask 07777 drops the file type bits and keeps the permissions together with the setuid,
  // setgid and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(AtomicFile, StaleTempIsReplaced) {
  put(at("a.json.tmp"), "left over from a crash");
  ASSERT_TRUE(write_file_atomically(at("a.json"), std::string_view("fresh"), at("a.json.tmp")).ok());
  EXPECT_EQ(contents(at("a.json")), "fresh");
}

TEST_F(AtomicFile, SymlinkAtTempNameIsNotFollowed) {
  put(at("victim"), "precious");
  fs::create_symlink(at("victim"), at("a.json.tmp"));
  ASSERT_TRUE(write_file_atomically(at("a.json"), std::string_view("new"), at("a.json.tmp")).ok());
  EXPECT_EQ(contents(at("victim")), "precious");
  EXPECT_EQ(contents(at("a.json")), "new");
  // symlink_status looks at the link itself; a plain exists would follow it and call a dangling
  // link absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("a.json.tmp"))));
}

// A rename puts the new file in place of the link, so the file the link pointed to keeps its
// contents.
TEST_F(AtomicFile, SymlinkAtTargetIsReplacedNotFollowed) {
  put(at("victim"), "precious");
  fs::create_symlink(at("victim"), at("a.json"));
  ASSERT_TRUE(write_file_atomically(at("a.json"), std::string_view("new"), at("a.json.tmp")).ok());
  EXPECT_EQ(contents(at("victim")), "precious");
  EXPECT_FALSE(fs::is_symlink(at("a.json")));
  EXPECT_EQ(contents(at("a.json")), "new");
}

// A file cannot be renamed over a directory, so the failure comes after the temporary file is
// fully written; that file must then be removed again.
TEST_F(AtomicFile, FailedMoveRemovesTempAndKeepsTarget) {
  fs::create_directory(at("target"));
  put(at("target") / "inside", "kept");
  auto written = write_file_atomically(at("target"), std::string_view("new"), at("target.tmp"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().text, "Is a directory (os error 21)");
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("target.tmp"))));
  EXPECT_EQ(contents(at("target") / "inside"), "kept");
}

TEST_F(AtomicFile, UncreatableTempKeepsTarget) {
  put(at("a.json"), "old");
  auto written = write_file_atomically(at("a.json"), std::string_view("new"), at("no-folder") / "a.json.tmp");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().text, "No such file or directory (os error 2)");
  EXPECT_EQ(contents(at("a.json")), "old");
}

TEST_F(AtomicFile, NewFileIsExclusiveAndNeverFollowsALink) {
  // The result has three outcomes: an error, an empty optional for a taken name, and an open file.
  // Both ok() and has_value() must hold before the file is used.
  auto created = NewFile::create(at("a.tmp"));
  ASSERT_TRUE(created.ok() && created->has_value());
  const std::string text = "written";
  ASSERT_TRUE((*created)->write_all(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).ok());
  ASSERT_TRUE((*created)->finish().ok());
  EXPECT_EQ(contents(at("a.tmp")), "written");

  // A taken name, a link to a file and a dangling link are all "taken".
  put(at("target"), "kept");
  fs::create_symlink(at("target"), at("link.tmp"));
  // Opening a dangling link without exclusive creation would create the file it names, which is
  // why "nowhere" is looked for below.
  fs::create_symlink(at("nowhere"), at("dangling.tmp"));
  for (const char* name : {"a.tmp", "link.tmp", "dangling.tmp"}) {
    SCOPED_TRACE(name);
    auto again = NewFile::create(at(name));
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->has_value());
  }
  EXPECT_EQ(contents(at("target")), "kept");
  EXPECT_FALSE(fs::exists(at("nowhere")));
  EXPECT_EQ(NewFile::create(at("no-folder/a.tmp")).error().text, "No such file or directory (os error 2)");

  // Removal takes away the link and not its target, so a second attempt finds nothing and fails.
  ASSERT_TRUE(remove_file(at("link.tmp")).ok());
  EXPECT_EQ(contents(at("target")), "kept");
  EXPECT_FALSE(remove_file(at("link.tmp")).ok());
}

// Pieces of every size around the block and the buffer lengths of the
// streamed file, given whole or filled in place, must land as their plain
// concatenation.
TEST_F(AtomicFile, StreamedFileHoldsItsPiecesInOrder) {
  constexpr std::size_t block = 4096;
  // 8 MiB, or 8388608 bytes; the piece sizes below fall just under, on and over this and the block
  // size, so that pieces also start at uneven offsets.
  constexpr std::size_t buffer = std::size_t{8} << 20;
  struct Piece {
    std::size_t length;
    bool filled;
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"a few bytes", {{3, false}}},
      {"one block less one, one, one more", {{block - 1, false}, {1, false}, {block + 1, true}}},
      {"the buffer exactly", {{buffer, false}}},
      {"the buffer and a byte", {{buffer + 1, true}}},
      {"small heads around large bodies",
       {{24, false}, {2, false}, {buffer / 2 + 7, false}, {2, false}, {buffer + block, true}, {9, false}}},
      {"three buffers filled", {{3 * buffer, true}}},
  };
  for (const bool streamed : {false, true}) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(test.name) + (streamed ? ", streamed" : ", plain"));
      // Creation refuses a taken name, so the file of the previous case has to go first.
      fs::remove(at("a.tmp"));
      auto created = streamed ? NewFile::create_streamed(at("a.tmp")) : NewFile::create(at("a.tmp"));
      ASSERT_TRUE(created.ok() && created->has_value());
      NewFile& file = **created;
      std::string expected;
      std::uint32_t seed = 7;
      for (const Piece& piece : test.pieces) {
        std::string bytes(piece.length, '\0');
        // The bytes come from a generator with a fixed seed that runs on from piece to piece, so
        // lost, repeated or swapped pieces change the contents. The unsigned product wraps by
        // rule, and the top eight bits are taken.
        for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
        expected += bytes;
        if (!piece.filled) {
          ASSERT_TRUE(file.write_all({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).ok());
          continue;
        }
        std::size_t taken = 0;
        auto written = file.write_filled(bytes.size(), [&](std::span<std::uint8_t> into) -> Result<void, IoError> {
          // The callback may be handed the piece in several parts; taken remembers where the next
          // one begins and must end at the full length.
          std::memcpy(into.data(), bytes.data() + taken, into.size());
          taken += into.size();
          return {};
        });
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(taken, bytes.size());
      }
      ASSERT_TRUE(file.finish().ok());
      const std::string written = contents(at("a.tmp"));
      ASSERT_EQ(written.size(), expected.size());
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of bytes.
      EXPECT_TRUE(written == expected);
    }
  }
}

TEST_F(AtomicFile, AFillThatFailsIsTheWritesFailure) {
  for (const bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "plain");
    fs::remove(at("a.tmp"));
    auto created = streamed ? NewFile::create_streamed(at("a.tmp")) : NewFile::create(at("a.tmp"));
    ASSERT_TRUE(created.ok() && created->has_value());
    int calls = 0;
    // 20 MiB is more than one fill covers, so a second call comes; its error must be passed on
    // unchanged and stop further calls.
    auto written = (*created)->write_filled(std::size_t{20} << 20, [&](std::span<std::uint8_t>) -> Result<void, IoError> {
      if (++calls == 2) return fail(IoError{"failed to fill whole buffer"});
      return {};
    });
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().text, "failed to fill whole buffer");
    EXPECT_EQ(calls, 2);
  }
}

}  // namespace
}  // namespace tavelu::platform
