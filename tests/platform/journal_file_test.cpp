/*
 * Checks where journals are kept and how a journal file is made, written and read. The first test
 * points the environment at folders below a temporary one and asks for the journal folder, which
 * has to be private to the user or is refused with a message saying what to do. The second test
 * takes one file through its life: made exclusively, written and read at offsets, shortened,
 * opened a second time and removed.
 */
#include "platform/journal_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "scoped_environment.h"

namespace tavelu::platform {
namespace {

namespace fs = std::filesystem;

class JournalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelu-journal-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // lstat reports on the path itself, so a link does not pass for its target. A failed call gives
  // 0, which equals none of the modes expected below.
  static unsigned mode_of(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  }

  fs::path folder_;
};

TEST_F(JournalFileTest, JournalFolderIsThisUsersAlone) {
  const fs::path runtime = folder_ / "run";
  fs::create_directory(runtime);
  ::chmod(runtime.c_str(), 0700);
  {
    // The block ends this setting before the second half of the test sets the same variable to
    // absent.
    ScopedEnvironment variable("XDG_RUNTIME_DIR", runtime.string());
    auto found = private_journal_directory();
    ASSERT_TRUE(found.ok()) << found.error().text;
    EXPECT_EQ(*found, runtime / "TaVeLu-replay");
    EXPECT_EQ(mode_of(*found), 0700u);

    ::chmod(found->c_str(), 0777);
    auto open = private_journal_directory();
    ASSERT_FALSE(open.ok());
    EXPECT_EQ(open.error().text, "Journal folder " + found->string() + " is open to other users; run chmod 700 on it");
  }
  // Without a runtime folder: "TaVeLu" in the user's state folder, never a
  // name in the shared temporary folder.
  ScopedEnvironment variable("XDG_RUNTIME_DIR", std::nullopt);
  // The temporary folder is pointed at folder_ as well, so a fallback to it would show as a
  // different path in the comparison below.
  ScopedEnvironment state("XDG_STATE_HOME", (folder_ / "state").string());
  ScopedEnvironment temp("TMPDIR", folder_.string());
  auto found = private_journal_directory();
  ASSERT_TRUE(found.ok()) << found.error().text;
  const fs::path own = folder_ / "state" / "TaVeLu";
  EXPECT_EQ(*found, own / "TaVeLu-replay");
  EXPECT_EQ(mode_of(own), 0700u);
  EXPECT_EQ(mode_of(*found), 0700u);

  // The private folder made above has to go first, since the link takes its name.
  fs::remove_all(own);
  fs::create_directory(folder_ / "elsewhere");
  fs::create_directory_symlink(folder_ / "elsewhere", own);
  auto linked = private_journal_directory();
  ASSERT_FALSE(linked.ok());
  EXPECT_EQ(linked.error().text,
            "Journal folder " + own.string() + " is a symbolic link; remove the link, and a private folder is made there");
}

TEST_F(JournalFileTest, FilesAreNewPrivateAndWrittenAtOffsets) {
  const fs::path path = folder_ / "a.journal";
  auto created = JournalFile::create_new(path);
  ASSERT_TRUE(created.ok()) << created.error().text;
  EXPECT_EQ(mode_of(path), 0600u);
  // The file from the first call is still there, so a second creation under the same name must
  // fail instead of reusing or emptying it.
  EXPECT_FALSE(JournalFile::create_new(path).ok()) << "created exclusively";
  fs::create_symlink(folder_ / "target", folder_ / "link");
  EXPECT_FALSE(JournalFile::create_new(folder_ / "link").ok()) << "never through a link";
  // The link pointed at a name that did not exist. Following it would have created the target.
  EXPECT_FALSE(fs::exists(folder_ / "target"));

  JournalFile& file = *created;
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
  // Five bytes written at offset 3 reach up to byte 8, so the file grows to 8 although bytes 0 to
  // 2 were never written.
  ASSERT_TRUE(file.write_all_at(3, bytes).ok());
  EXPECT_EQ(fs::file_size(path), 8u);
  std::vector<std::uint8_t> read(5);
  ASSERT_TRUE(file.read_exact_at(3, read).ok());
  EXPECT_EQ(read, bytes);
  // Six bytes from offset 3 would need 9, and the file has 8. A read that cannot fill its whole
  // buffer is an error, not a short success.
  std::vector<std::uint8_t> past(6);
  auto short_read = file.read_exact_at(3, past);
  ASSERT_FALSE(short_read.ok());
  EXPECT_EQ(short_read.error().text, "failed to fill whole buffer");
  ASSERT_TRUE(file.set_length(4).ok());
  EXPECT_EQ(fs::file_size(path), 4u);

  // The handle from create_new is still open here, and the second open of the same path succeeds
  // beside it.
  auto second = JournalFile::open_for_writing(path);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(JournalFile::open_for_writing(folder_ / "missing").ok()) << "never created";
  ASSERT_TRUE(remove_file(path).ok());
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace tavelu::platform
