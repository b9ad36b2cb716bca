// Where a PNG export may write and how it writes: the name rules, projects
// by name, magic and session path, what may stand at the target, and the
// exclusive temporary file beside it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "application/files/png_export_file.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;

const std::string png_head("\x89PNG\r\n\x1a\nrest", 12);

class PngExportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-export");
    ASSERT_FALSE(folder_.empty());
    // Resolves links in the temporary folder's own path, so the only links these tests meet below
    // it are the ones they create.
    folder_ = fs::canonical(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path at(const std::string& name) const { return folder_ / name; }
  static void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string contents(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }
  // Sorted, because directory_iterator promises no order. It lists dot files too, so a temporary
  // file left behind shows up whatever its name.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path folder_;
};

TEST_F(PngExportFile, TargetRules) {
  put(at("art.png"), png_head);
  put(at("magic.png"), "TAVELU04 and the rest");
  put(at("old.TVL"), png_head);
  put(at("empty.png"), "");
  put(at("notes.txt"), "not a picture");
  put(at("short.png"), "\x89PN");
  fs::create_directory(at("folder"));
  fs::create_symlink(at("art.png"), at("link.png"));
  // A pipe with no writer blocks whoever opens it for plain reading, so a check that did so before
  // looking at the file type would hang here.
  ASSERT_EQ(::mkfifo(at("pipe.png").c_str(), 0600), 0);
  struct Case {
    std::string target;
    const char* code;  // none: accepted
    const char* message;
  };
  const char* names = "PNG output needs a regular filename without trailing dots, spaces or stream syntax";
  const char* project = "PNG export cannot replace a native project";
  // Several rows set one rule against another: old.TVL holds PNG bytes but is refused by its name,
  // magic.png has a good name but is refused by its first bytes, backup.TVL need not exist, and
  // link.png is refused although the file it points to is accepted. An empty file may be replaced,
  // while three bytes of the signature are not enough.
  const std::vector<Case> cases = {
      {"new.png", nullptr, nullptr},
      {"art.png", nullptr, nullptr},
      {"empty.png", nullptr, nullptr},
      {"picture.png.", "invalid_export_path", names},
      {"picture.png ", "invalid_export_path", names},
      {"picture.png:extra", "invalid_export_path", names},
      {"backup.TVL", "project_overwrite", project},
      {"old.TVL", "project_overwrite", project},
      {"magic.png", "project_overwrite", project},
      {"folder", "io", "PNG output path is not a regular file"},
      {"link.png", "io", "PNG output path is not a regular file"},
      {"pipe.png", "io", "PNG output path is not a regular file"},
      {"notes.txt", "io", "PNG export replaces only an existing PNG file"},
      {"short.png", "io", "PNG export replaces only an existing PNG file"},
      {"art.png/below.png", "io", "Not a directory (os error 20)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.target);
    const Status checked = validate_png_export_path(at(test.target));
    if (test.code == nullptr) {
      EXPECT_TRUE(checked.ok()) << checked.error().message;
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), (ActionError{test.code, test.message}));
    }
  }
  EXPECT_EQ(validate_png_export_path("/dev/null").error().message, "PNG output path is not a regular file");
}

TEST_F(PngExportFile, TheSessionProjectIsRefusedByItsNormalisedPath) {
  // The project's file has gone since it was opened; its folder is there.
  fs::create_directories(at("work/sub"));
  // With a .dat name and no file on disk, neither the name nor the magic can cause a refusal; it
  // has to come from comparing paths.
  const fs::path project = at("work/art.dat");
  // Upper case for the whole path, the temporary folder included, as letter case must not matter
  // in any part of it. On a case-sensitive file system this path does not exist, so the comparison
  // cannot lean on the file itself. The cast to unsigned char is needed because toupper is
  // undefined for most negative values.
  std::string upper = folder_.string();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<fs::path> same = {project, at("work/./sub/../art.dat"), fs::path(upper) / "WORK/sub/../ART.DAT",
                                      at("work/ART.dat")};
  for (const fs::path& target : same) {
    SCOPED_TRACE(target);
    EXPECT_EQ(check_png_export_target(project, target).error(),
              (ActionError{"project_overwrite", "PNG export cannot replace a native project"}));
  }
  EXPECT_TRUE(check_png_export_target(project, at("work/art2.dat")).ok());
  EXPECT_TRUE(check_png_export_target(std::nullopt, project).ok());
  // Reached through a link to its folder, it is the same file.
  fs::create_directory_symlink(at("work"), at("alias"));
  // The file now exists and holds PNG bytes, so its name and content still give no reason to
  // refuse it; only resolving the folder link back to the session's path does.
  put(project, png_head);
  EXPECT_EQ(check_png_export_target(project, at("alias/art.dat")).error().code, "project_overwrite");
}

TEST_F(PngExportFile, WritesThroughATemporaryFileBesideTheTarget) {
  // Seven bytes, less than a whole signature: the writer is expected to store them as they are,
  // since its checks concern the target.
  const std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 1, 2, 3};
  ASSERT_TRUE(write_file_via_unique_temp(at("new.png"), bytes).ok());
  put(at("old.png"), png_head);
  ASSERT_TRUE(write_file_via_unique_temp(at("old.png"), bytes).ok());
  EXPECT_EQ(contents(at("old.png")), std::string("\x89PNG\x01\x02\x03", 7));
  EXPECT_EQ(names(), (std::vector<std::string>{"new.png", "old.png"}));

  // Refused targets are left alone and leave nothing behind.
  put(at("notes.txt"), "keep");
  fs::create_symlink(at("old.png"), at("link.png"));
  EXPECT_EQ(write_file_via_unique_temp(at("notes.txt"), bytes).error().code, "io");
  EXPECT_EQ(write_file_via_unique_temp(at("link.png"), bytes).error().code, "io");
  EXPECT_EQ(write_file_via_unique_temp(at("missing/a.png"), bytes).error().code, "io");
  // The path ends in a slash, so its file name is empty, and that is reported ahead of the missing
  // folder.
  EXPECT_EQ(write_file_via_unique_temp(at("missing/"), bytes).error(),
            (ActionError{"invalid_arguments", "PNG output needs a file name"}));
  EXPECT_EQ(contents(at("notes.txt")), "keep");
  EXPECT_EQ(names(), (std::vector<std::string>{"link.png", "new.png", "notes.txt", "old.png"}));
}

TEST_F(PngExportFile, ABareFileNameWritesInTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  // A bare name has an empty parent path, so the place for the temporary file has to be taken as
  // the current folder.
  const Status written = write_file_via_unique_temp("art.png", bytes);
  // The current folder belongs to the whole process, so it is put back before the assertion that
  // may leave the test. Otherwise later tests could run in a folder that TearDown has removed.
  fs::current_path(before);
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(names(), (std::vector<std::string>{"art.png"}));
}

}  // namespace
}  // namespace tavelu::application
