/*
 * Runs package discovery on real folders and checks which entries become packages, in what order,
 * and with which failure text. Most tests fill a PluginFolder and compare the lines that outline
 * makes from the scan. They separate two kinds of failure: a manifest that can't be read or parsed
 * stays in the list with its message, while a missing root or too many packages fails the whole
 * call.
 */
#include "plugins/packages/discovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "plugins/packages/plugin_folder.h"

namespace tavelu::plugins {
namespace {

namespace fs = std::filesystem;
using testing::PluginFolder;

// Used for nearly every package here, so several results carry the same id "p"; discovery lists
// them all without objecting to the repetition.
constexpr std::string_view good = R"({"api_version":1,"id":"p","name":"P"})";

// What each package became: the path below the root, then "ok <id>" or the failure.
std::vector<std::string> outline(const PluginFolder& folder) {
  // A failed scan is recorded as a test failure and then gives an empty list, so a caller that
  // expects no lines still fails in that case.
  auto found = discover_plugin_packages(folder.root());
  EXPECT_TRUE(found.ok()) << (found.ok() ? "" : found.error().message);
  std::vector<std::string> lines;
  if (!found.ok()) return lines;
  // Paths are made relative to the root so that the expected lines don't depend on where the test
  // folder lies.
  for (const PluginPackage& package : found.value())
    lines.push_back(package.manifest_path.lexically_relative(folder.root()).string() + " " +
                    (package.manifest ? "ok " + package.manifest->id : package.failure));
  return lines;
}

TEST(PluginDiscovery, TakesFoldersWithManifestsAndJsonFilesInPathOrder) {
  PluginFolder folder;
  folder.write("b/manifest.json", good);
  folder.write("a/manifest.json", good);
  folder.write("a.json", good);
  folder.write("ALPHA.JSON", good);   // extension not exactly "json"
  folder.write(".json", good);        // its only dot starts the name
  folder.write("notes.txt", good);
  folder.write("empty/readme.md", "");  // a folder without manifest
  folder.write("x.json/readme.md", "");  // taken by its name, fails to read
  folder.write("m.json/manifest.json", good);  // a package folder first
  folder.link("dangling.json", folder.root() / "nowhere.json");
  folder.write("c/manifest.json/readme.md", "");  // manifest.json is a folder
  // Paths are ordered by component, not as plain text: "a" sorts before "a.json", so
  // a/manifest.json comes first, although '.' precedes '/' as a character. Of the eleven entries
  // five are passed over in silence, while the dangling link and the folder x.json are listed with
  // their read errors.
  EXPECT_EQ(outline(folder), (std::vector<std::string>{
                                 "a/manifest.json ok p",
                                 "a.json ok p",
                                 "b/manifest.json ok p",
                                 "dangling.json No such file or directory (os error 2)",
                                 "m.json/manifest.json ok p",
                                 "x.json Is a directory (os error 21)",
                             }));
}

TEST(PluginDiscovery, AnEmptyRootHasNoPackagesAndAMissingOneFails) {
  PluginFolder folder;
  EXPECT_TRUE(outline(folder).empty());
  // Unlike the dangling link above, which only spoils its own entry, a root that can't be opened
  // leaves no list to return.
  auto missing = discover_plugin_packages(folder.root() / "absent");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), (ActionError{"io", "No such file or directory (os error 2)"}));
}

TEST(PluginDiscovery, At128PackagesTheScanGoesOnAndA129thStopsItBeforeReading) {
  PluginFolder folder;
  // None of these texts parses, yet the scan returns all 128: packages with a failure count
  // towards the limit too.
  for (int i = 0; i < 128; ++i) folder.write(fs::path(testing::numbered("p", i)) / "manifest.json", "not json");
  auto full = discover_plugin_packages(folder.root());
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full->size(), 128u);
  // One more package, this time a plain file with a valid manifest, turns the whole result into an
  // error instead of being dropped from the end.
  folder.write("p128.json", good);
  auto over = discover_plugin_packages(folder.root());
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), (ActionError{"plugin_limit", "At most 128 plugin packages can be loaded"}));
}

// The text is padded with blanks after the object, which the reader accepts.
std::string manifest_of_size(std::size_t size) {
  std::string text(good);
  // The size must be at least that of the plain manifest, since resize would otherwise cut the
  // object short.
  text.resize(size, ' ');
  return text;
}

TEST(PluginDiscovery, ManifestSizeIsLimitedBeforeTheFileIsReadWhole) {
  PluginFolder folder;
  // The limit is inclusive: a file of exactly max_manifest_bytes is read and parsed, and one byte
  // more is refused.
  folder.write("exact/manifest.json", manifest_of_size(max_manifest_bytes));
  folder.write("over/manifest.json", manifest_of_size(max_manifest_bytes + 1));
  // Endless: only a read that stops one byte past the limit comes back.
  folder.link("endless/manifest.json", "/dev/zero");
  // Eight gigabytes that are never allocated: refused by its size alone.
  const auto huge = folder.write("huge/manifest.json", "");
  // Shifting an off_t gives 8 * 2^30 = 8589934592 bytes, which a 32-bit int couldn't hold. The
  // assertion is fatal because the file would otherwise stay empty and fail for a different
  // reason.
  ASSERT_EQ(::truncate(huge.c_str(), off_t{8} << 30), 0);
  EXPECT_EQ(outline(folder), (std::vector<std::string>{
                                 "endless/manifest.json Plugin manifest exceeds 1 MB",
                                 "exact/manifest.json ok p",
                                 "huge/manifest.json Plugin manifest exceeds 1 MB",
                                 "over/manifest.json Plugin manifest exceeds 1 MB",
                             }));
}

TEST(PluginDiscovery, UnreadableAndUnparsableManifestsArePackagesWithTheirFailure) {
  PluginFolder folder;
  // The byte order mark is valid UTF-8, so it passes the encoding check and is refused by the JSON
  // parser at its first column.
  folder.write("bom/manifest.json", "\xEF\xBB\xBF" + std::string(good));
  // The byte 0xFF can't occur in UTF-8, and the expected message names the encoding rather than a
  // place in the JSON.
  folder.write("bytes/manifest.json", "{\"api_version\":1,\"id\":\"p\",\"name\":\"\xFF\"}");
  folder.write("syntax/manifest.json", "{\"api_version\":1,\"id\":\"bad\",\n \"name\":");
  const auto locked = folder.write("locked/manifest.json", good);
  fs::permissions(locked, fs::perms::none);
  const bool root_user = ::geteuid() == 0;  // root reads it anyway
  auto lines = outline(folder);
  // Fatal, as the lines are then read by index. They follow path order, so "locked" comes third
  // although it was written last.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "bom/manifest.json expected value at line 1 column 1");
  EXPECT_EQ(lines[1], "bytes/manifest.json Manifest is not valid UTF-8");
  EXPECT_EQ(lines[2], root_user ? "locked/manifest.json ok p" : "locked/manifest.json Permission denied (os error 13)");
  EXPECT_EQ(lines[3], "syntax/manifest.json EOF while parsing a value at line 2 column 8");
}

}  // namespace
}  // namespace tavelu::plugins
