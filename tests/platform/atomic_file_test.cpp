#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "platform/file_system.h"

namespace tavelu::platform {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelu-atomic-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path at(const char* name) const { return folder_ / name; }

  static void put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string contents(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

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
  EXPECT_EQ(replaced.error().text, "No such file or directory (os error 2)");
  EXPECT_EQ(contents(at("settings.json")), "old");
}

TEST_F(AtomicFile, WriteCreatesAndReplaces) {
  ASSERT_TRUE(write_file_atomically(at("doc.tvl"), std::string_view("first"), at("doc.tvl.tmp")).ok());
  EXPECT_EQ(contents(at("doc.tvl")), "first");
  const std::string binary("\0\x01\xff second", 10);
  ASSERT_TRUE(write_file_atomically(at("doc.tvl"), std::string_view(binary), at("doc.tvl.tmp")).ok());
  EXPECT_EQ(contents(at("doc.tvl")), binary);
  EXPECT_FALSE(fs::exists(at("doc.tvl.tmp")));
  ASSERT_TRUE(write_file_atomically(at("doc.tvl"), std::string_view(), at("doc.tvl.tmp")).ok());
  EXPECT_EQ(fs::file_size(at("doc.tvl")), 0u);
}

TEST_F(AtomicFile, WrittenFileIsWorldReadableOnly) {
  const mode_t previous = ::umask(022);
  auto written = write_file_atomically(at("a.json"), std::string_view("{}"), at("a.json.tmp"));
  ::umask(previous);
  ASSERT_TRUE(written.ok());
  struct stat status {};
  ASSERT_EQ(::stat(at("a.json").c_str(), &status), 0);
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
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("a.json.tmp"))));
}

TEST_F(AtomicFile, SymlinkAtTargetIsReplacedNotFollowed) {
  put(at("victim"), "precious");
  fs::create_symlink(at("victim"), at("a.json"));
  ASSERT_TRUE(write_file_atomically(at("a.json"), std::string_view("new"), at("a.json.tmp")).ok());
  EXPECT_EQ(contents(at("victim")), "precious");
  EXPECT_FALSE(fs::is_symlink(at("a.json")));
  EXPECT_EQ(contents(at("a.json")), "new");
}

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
  auto created = NewFile::create(at("a.tmp"));
  ASSERT_TRUE(created.ok() && created->has_value());
  const std::string text = "written";
  ASSERT_TRUE((*created)->write_all(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).ok());
  ASSERT_TRUE((*created)->finish().ok());
  EXPECT_EQ(contents(at("a.tmp")), "written");

  // A taken name, a link to a file and a dangling link are all "taken".
  put(at("target"), "kept");
  fs::create_symlink(at("target"), at("link.tmp"));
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

  ASSERT_TRUE(remove_file(at("link.tmp")).ok());
  EXPECT_EQ(contents(at("target")), "kept");
  EXPECT_FALSE(remove_file(at("link.tmp")).ok());
}

}  // namespace
}  // namespace tavelu::platform
