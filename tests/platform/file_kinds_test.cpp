// What a path is without following it, files read in pieces or by prefix, and
// the case folding of names.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_read.h"
#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/text_case.h"

namespace tavelu::platform {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder of its own, so the fixed names used below, such as "file" and
// "pipe", cannot meet those of another test or run.
class FileKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelu-kinds-XXXXXX").string();
    // mkdtemp writes the chosen letters over the six X in place, so it needs a writable string,
    // and pattern holds the real folder name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(FileKinds, LinksAreNotWhatTheyPointAt) {
  std::ofstream(folder_ / "file") << "x";
  fs::create_directory(folder_ / "folder");
  fs::create_symlink(folder_ / "file", folder_ / "link");
  fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
  ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    PathKind kind;
  };
  // Only a plain file is regular_file. A link counts as other whether its target exists or not, so
  // "dangling" is not missing: the link itself is there.
  const std::vector<Case> cases = {
      {folder_ / "file", PathKind::regular_file}, {folder_ / "folder", PathKind::other},
      {folder_ / "link", PathKind::other},        {folder_ / "dangling", PathKind::other},
      {folder_ / "pipe", PathKind::other},        {"/dev/null", PathKind::other},
      {folder_ / "missing", PathKind::missing},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    const auto kind = path_kind_without_following(test.path);
    ASSERT_TRUE(kind.ok()) << kind.error().text;
    EXPECT_EQ(*kind, test.kind);
  }
  // A path below a plain file is an error and not the kind missing: the system answers "not a
  // directory" there instead of "no such file".
  EXPECT_EQ(path_kind_without_following(folder_ / "file" / "below").error().text, "Not a directory (os error 20)");
}

TEST_F(FileKinds, InputFileReadsRewindsAndNeverWaitsForAPipe) {
  std::ofstream(folder_ / "file") << "abcdef";
  auto file = InputFile::open(folder_ / "file");
  ASSERT_TRUE(file.ok());
  EXPECT_TRUE(file->is_regular());
  EXPECT_EQ(*file->size(), 6u);
  // Four bytes against a file of six make the reads return 4, then 2, then 0. Zero marks the end,
  // and after the rewind a read starts again at 'a'.
  std::uint8_t buffer[4] = {};
  EXPECT_EQ(*file->read(buffer), 4u);
  EXPECT_EQ(*file->read(buffer), 2u);
  EXPECT_EQ(*file->read(buffer), 0u);
  ASSERT_TRUE(file->rewind().ok());
  EXPECT_EQ(*file->read(buffer), 4u);
  EXPECT_EQ(buffer[0], 'a');

  // A pipe without a writer opens at once and reads as empty; it cannot rewind.
  ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  // An ordinary blocking open of a pipe for reading waits until somebody opens it for writing.
  // Nobody does here, so such an open would hang the test.
  auto pipe = InputFile::open(folder_ / "pipe");
  ASSERT_TRUE(pipe.ok());
  EXPECT_FALSE(pipe->is_regular());
  EXPECT_EQ(*pipe->read(buffer), 0u);
  EXPECT_FALSE(pipe->rewind().ok());

  fs::create_symlink(folder_ / "file", folder_ / "link");
  EXPECT_TRUE(InputFile::open(folder_ / "link").ok());
  // With false as the second argument a link in the last place of the path is refused; without it
  // the same link opens.
  EXPECT_EQ(InputFile::open(folder_ / "link", false).error().text, "Too many levels of symbolic links (os error 40)");
  EXPECT_EQ(InputFile::open(folder_ / "missing").error().text, "No such file or directory (os error 2)");
}

// What was opened is named where it is, links on the way resolved, even when
// a link on the way has been pointed elsewhere since.
TEST_F(FileKinds, AnOpenFileKnowsWhereItIs) {
  fs::create_directories(folder_ / "a");
  fs::create_directories(folder_ / "b");
  std::ofstream(folder_ / "a" / "file") << "a";
  std::ofstream(folder_ / "b" / "file") << "b";
  fs::create_directory_symlink(folder_ / "a", folder_ / "via");
  // Here the link is a folder on the way and not the last name, so the open succeeds even with
  // false.
  auto file = InputFile::open(folder_ / "via" / "file", false);
  ASSERT_TRUE(file.ok());
  // From here on the path through "via" leads to b/file. Looking the path up again would name the
  // wrong file, so the answer has to come from the open file.
  fs::remove(folder_ / "via");
  fs::create_directory_symlink(folder_ / "b", folder_ / "via");
  const auto opened = file->opened_path();
  ASSERT_TRUE(opened.ok()) << opened.error().text;
  // The temporary folder may itself lie behind a link, so the expected path is resolved too before
  // comparing.
  EXPECT_EQ(*opened, fs::canonical(folder_ / "a" / "file"));
}

TEST_F(FileKinds, AFilePrefixReadNeverWaitsForAPipe) {
  std::ofstream(folder_ / "file") << "abcdef";
  EXPECT_EQ(*read_file_prefix(folder_ / "file", 4), "abcd");
  // The limit is an upper bound: a file of 6 bytes read with limit 100 gives its 6 bytes and no
  // error.
  EXPECT_EQ(*read_file_prefix(folder_ / "file", 100), "abcdef");
  ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  auto pipe = read_file_prefix(folder_ / "pipe", 100);
  ASSERT_TRUE(pipe.ok()) << pipe.error().text;
  EXPECT_EQ(*pipe, "");
  EXPECT_EQ(read_file_prefix(folder_ / "missing", 4).error().text, "No such file or directory (os error 2)");
}

TEST(TextCase, LowerCaseOfNames) {
  struct Case {
    std::string text, lower;
  };
  // Letters beyond ASCII are lowered too, here German, Greek and Cyrillic ones. The last text
  // holds a byte that is not valid UTF-8 and has to come back unchanged.
  const std::vector<Case> cases = {
      {"C:\\WORK\\Art.DAT", "c:\\work\\art.dat"},
      {"\xC3\x84RT \xC3\x96L \xCE\xA3\xCE\x91", "\xC3\xA4rt \xC3\xB6l \xCF\x83\xCE\xB1"},  // ÄRT ÖL ΣΑ
      {"\xD0\x96\xD0\xB8", "\xD0\xB6\xD0\xB8"},                                            // Жи
      {"already lower 123", "already lower 123"},
      {std::string("bad \xFF byte", 10), std::string("bad \xFF byte", 10)},
  };
  for (const Case& test : cases) EXPECT_EQ(lower_case_text(test.text), test.lower);
}

}  // namespace
}  // namespace tavelu::platform
