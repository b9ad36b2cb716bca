// The language files on disk: where they are looked for, how each scan reads
// and checks them, and what a snapshot carries. JSON fault texts come from
// the JSON reference tool (tools/json-reference, mode value).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "i18n/locale_files/catalog_source.h"
#include "i18n/locale_files/external_catalogs.h"
#include "i18n/translation_catalog.h"
#include "temp_folder.h"

namespace tavelu::i18n {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// "path: error", as a snapshot's error lines read.
std::string error_line(const fs::path& path, std::string_view error) {
  std::string line = path.string();
  line.append(": ").append(error);
  return line;
}

// Two root folders stand for the program's and the user's configuration. They are passed in that
// order, and the later one wins where both define a key.
class ExternalCatalogs : public ::testing::Test {
 protected:
  void SetUp() override {
    top = make_temp_folder("tavelu-locales");
    // With an empty path the folders below would be created relative to the working directory. A
    // fatal failure here also keeps the test body from running.
    ASSERT_FALSE(top.empty());
    first = top / "program" / "locales";
    second = top / "config" / "locales";
    fs::create_directories(first);
    fs::create_directories(second);
  }
  void TearDown() override { fs::remove_all(top); }

  // Each write gets its own time, so a rewrite is always seen as a change.
  void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    // The counter moves the time on by a further second at each write, so two writes within one
    // tick of the file clock still differ.
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(++writes));
  }

  // The list remembers what its last scan saw, so a fresh list reads all its files again while a
  // reused one reports changes.
  CatalogSourceList roots_only() { return build_catalog_sources({first, second}, {}); }

  // The reference points into the snapshot's catalog, so the snapshot has to outlive it.
  static const CatalogMap& map(const CatalogSnapshot& snapshot, Language language) {
    return snapshot.catalog->map(language);
  }

  fs::path top, first, second;
  int writes = 0;
};

TEST_F(ExternalCatalogs, SourcesInOrderAndRootsOnce) {
  // The English plugin file is dropped from the list, as the expected paths below show.
  const std::vector<PluginCatalogFile> plugins = {
      {"brushes", top / "plugins/brushes/locales/ja.json", top / "plugins/brushes", Language::ja},
      {"brushes", top / "plugins/brushes/en.json", top / "plugins/brushes", Language::en}};
  const CatalogSourceList list = build_catalog_sources({first, second}, plugins);
  std::vector<std::string> paths;
  for (const CatalogSource& source : list.sources) paths.push_back(fs::relative(source.path, top).string());
  // Plugin files sit between the two roots, so the configuration folder is read after them and the
  // program's folder before them.
  EXPECT_EQ(paths, (std::vector<std::string>{"program/locales/zh-CN.json", "program/locales/ja.json",
                                             "program/locales/ko.json", "plugins/brushes/locales/ja.json",
                                             "config/locales/zh-CN.json", "config/locales/ja.json",
                                             "config/locales/ko.json"}));
  EXPECT_EQ(list.sources[3].plugin, "brushes");
  EXPECT_EQ(list.sources[3].language, Language::ja);
  EXPECT_TRUE(list.changed);

  // --locales-dir naming the configuration folder's "locales": read once.
  EXPECT_EQ(locale_roots(top / "config/locales/", top / "program", top / "config"),
            (std::vector<fs::path>{top / "config/locales/"}));
  EXPECT_EQ(locale_roots(std::nullopt, top / "program", top / "config"),
            (std::vector<fs::path>{top / "program/locales", top / "config/locales"}));
  // Joining with an empty name adds a trailing slash, so this is one folder spelled two ways:
  // three files, not six.
  EXPECT_EQ(build_catalog_sources({first, first / ""}, {}).sources.size(), 3u);
  // Fewer than three root files: the plugin files follow them all.
  EXPECT_EQ(build_catalog_sources({}, plugins).sources.size(), 1u);
}

TEST_F(ExternalCatalogs, NoFilesGiveOneCleanSnapshot) {
  CatalogSourceList list = roots_only();
  auto snapshot = load_external_catalogs(list);
  // The first scan gives a snapshot even when it finds nothing, so a receiver has a catalog to
  // start from.
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->errors.empty());
  for (const Language language : {Language::zh_cn, Language::ja, Language::ko})
    EXPECT_TRUE(map(*snapshot, language).empty());
  // The English map has entries without any file being read.
  EXPECT_FALSE(map(*snapshot, Language::en).empty());
  EXPECT_EQ(lookup_catalog_text(*snapshot->catalog, Language::ja, "Layers"), "Layers");
  // A second scan that finds no change returns nothing, not an equal snapshot.
  EXPECT_FALSE(load_external_catalogs(list));
}

TEST_F(ExternalCatalogs, EditsDeletionsAndTheLaterRootWinning) {
  write(first / "zh-CN.json", R"({"Layers": "图层", "Brush": "画笔"})");
  // The file starts with a UTF-8 byte-order mark, which the JSON reader must not see as part of
  // the text.
  write(second / "zh-CN.json", "\xEF\xBB\xBF" R"({"Layers": "图层组"})");
  write(first / "ja.json", R"({"Layers": "レイヤー"})");
  CatalogSourceList list = roots_only();
  auto snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->errors.empty());
  // Roots are merged key by key: "Layers" comes from the second file, while "Brush" survives from
  // the first.
  EXPECT_EQ(map(*snapshot, Language::zh_cn), (CatalogMap{{"Brush", "画笔"}, {"Layers", "图层组"}}));
  EXPECT_EQ(map(*snapshot, Language::ja), (CatalogMap{{"Layers", "レイヤー"}}));

  // Saved again unchanged (same size and time): nothing to report.
  const auto time = fs::last_write_time(first / "ja.json");
  std::ofstream(first / "ja.json", std::ios::binary) << R"({"Layers": "レイヤー"})";
  fs::last_write_time(first / "ja.json", time);
  EXPECT_FALSE(load_external_catalogs(list));

  write(first / "ja.json", R"({"Layers": "レイヤ"})");
  snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(map(*snapshot, Language::ja), (CatalogMap{{"Layers", "レイヤ"}}));

  fs::remove(first / "ja.json");
  snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  // A deleted file is not an error and its texts go away, unlike a refused file, whose last good
  // texts stay.
  EXPECT_TRUE(snapshot->errors.empty());
  EXPECT_TRUE(map(*snapshot, Language::ja).empty());
  EXPECT_FALSE(load_external_catalogs(list));
}

TEST_F(ExternalCatalogs, RefusedFilesKeepTheirLastGoodTexts) {
  const fs::path ja = first / "ja.json";
  // Two entries, so the size check below can tell whether the old texts stayed in full.
  const std::string good = R"({"Layers": "レイヤー", "Transforming {count} layers.": "{count} 枚を変形"})";
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // A key and its value must carry the same placeholders, and a blank text is refused too,
  // including one made of a full-width space. Columns count from one: in {"Layers": 1} the digit
  // is the twelfth character.
  const std::vector<Case> cases = {
      {"a trailing comma", "{\"Layers\": \"レイヤー\",\n  \"Brush\": \"ブラシ\",\n}", "trailing comma at line 3 column 1"},
      {"a missing comma", "{\"Layers\": \"レイヤー\"\n  \"Brush\": \"ブラシ\"}", "expected `,` or `}` at line 2 column 3"},
      {"a value that drops a placeholder", R"({"Layers": "レイヤー", "Transforming {count} layers.": "変形中"})",
       R"(Format placeholders differ for "Transforming {count} layers.")"},
      {"a value with another placeholder", R"({"Layer {}": "レイヤー {name}"})",
       R"(Format placeholders differ for "Layer {}")"},
      {"a key that cannot split and a value that can", R"({"Layer {{x}}": "レイヤー {}"})",
       R"(Format placeholders differ for "Layer {{x}}")"},
      {"a name with a quote is escaped", R"({"Say \"{}\"": "言う"})", R"(Format placeholders differ for "Say \"{}\"")"},
      {"a blank value", R"({"Layers": " \t"})", "Language keys and values must be nonempty strings"},
      {"a blank key", R"({"　": "レイヤー"})", "Language keys and values must be nonempty strings"},
      {"a value that is not a string", R"({"Layers": 1})", "invalid type: integer `1`, expected a string at line 1 column 12"},
      {"an array", R"(["Layers"])", "invalid type: sequence, expected a map at line 1 column 0"},
  };
  for (const Case& c : cases) {
    write(ja, good);
    // A new list for each case, loaded first with the good file, so there is a last good version
    // to fall back on and nothing carries over from the case before.
    CatalogSourceList list = roots_only();
    ASSERT_TRUE(load_external_catalogs(list));
    write(ja, c.text);
    auto snapshot = load_external_catalogs(list);
    ASSERT_TRUE(snapshot) << c.name;
    EXPECT_EQ(snapshot->errors, std::vector<std::string>{error_line(ja, c.error)}) << c.name;
    // A file is taken whole or not at all. In the dropped-placeholder case the "Layers" entry is
    // valid, yet nothing of the new file may replace the old texts.
    EXPECT_EQ(map(*snapshot, Language::ja).size(), 2u) << c.name;
    EXPECT_EQ(map(*snapshot, Language::ja).at("Layers"), "レイヤー") << c.name;
  }
  // Texts that both cannot be split, and lists that agree, are accepted.
  write(ja, R"({"Layer {{x}}": "レイヤー {{x}}", "{b} and {a}": "{a} と {b}", "A": "B"})");
  CatalogSourceList list = roots_only();
  auto snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->errors.empty());
  EXPECT_EQ(map(*snapshot, Language::ja).size(), 3u);

  // Fixing the file clears its error line.
  write(ja, "{\"Layers\": \"レイヤー\",}");
  snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->errors.size(), 1u);
  write(ja, good);
  snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->errors.empty());
}

// A JSON object of exactly `size` bytes holding the entry Layers.
std::string object_of_size(std::size_t size) {
  const std::string head = R"({"Layers": "レイヤー", "Pad": ")";
  const std::string tail = "\"}";
  // The size has to be at least that of head and tail together, 37 bytes, or the unsigned
  // subtraction below wraps around. The four kana take 12 bytes in UTF-8, so head is 35 bytes and
  // a size of 100 gets 63 letters of padding.
  std::string text = head;
  text.append(size - head.size() - tail.size(), 'x').append(tail);
  return text;
}

TEST_F(ExternalCatalogs, SizeLimits) {
  const fs::path ja = first / "ja.json";
  // The limit itself is still accepted; one byte more is refused below.
  write(ja, object_of_size(kLanguageFileLimit));
  CatalogSourceList list = roots_only();
  auto snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->errors.empty());
  EXPECT_EQ(map(*snapshot, Language::ja).at("Layers"), "レイヤー");

  std::string over = object_of_size(kLanguageFileLimit + 1);
  // Both words are 12 bytes long, so the file stays exactly one byte over the limit. The new word
  // would show up in the map if the refused file had been taken.
  over.replace(over.find("レイヤー"), std::string("レイヤー").size(), "LAYERS_WORD_");
  write(ja, over);
  snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->errors, std::vector<std::string>{error_line(ja, "Language file exceeds 2 MiB")});
  EXPECT_EQ(map(*snapshot, Language::ja).at("Layers"), "レイヤー");

  // A byte-order mark does not count.
  write(ja, std::string("\xEF\xBB\xBF").append(object_of_size(kLanguageFileLimit - 3)));
  snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->errors.empty());

  // Eight full files are the combined limit; a ninth byte is one too many.
  std::vector<PluginCatalogFile> plugins;
  // Each file belongs to its own plugin, so the keys get different prefixes and do not overwrite
  // one another. Eight files of 2 MiB use up the 16 MiB exactly.
  for (int index = 0; index < 8; ++index) {
    const std::string id = std::string("p").append(std::to_string(index));
    const fs::path package = top / "plugins" / id;
    write(package / "ko.json", object_of_size(kLanguageFileLimit));
    plugins.push_back({id, package / "ko.json", package, Language::ko});
  }
  // Placed in the second root because that is read after the plugin files. In the first root it
  // would be counted before them, and one of the full files would be refused instead.
  write(second / "ko.json", R"({"A": "B"})");
  CatalogSourceList many = build_catalog_sources({first, second}, plugins);
  // The Japanese file is in the first root and would use up part of the combined limit before the
  // plugin files are read.
  fs::remove(ja);
  snapshot = load_external_catalogs(many);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->errors,
            std::vector<std::string>{error_line(second / "ko.json", "External catalogs exceed the combined 16 MiB limit")});
  // Eight files with two entries each; the refused ninth adds nothing.
  EXPECT_EQ(map(*snapshot, Language::ko).size(), 16u);
}

TEST_F(ExternalCatalogs, PluginFilesStayInTheirPackage) {
  const fs::path package = top / "plugins" / "brushes";
  // This file is valid JSON, so the three refusals below can come from its place alone, not from
  // its content.
  write(top / "plugins" / "x.json", R"({"Brush": "外"})");
  write(package / "locales" / "ko.json", R"({"Brush": "브러시"})");
  // A link to the parent folder leads out of the package without ".." in the path, so comparing
  // the written path with the package folder would not catch it.
  fs::create_directory_symlink(top / "plugins", package / "up");
  fs::create_symlink(top / "plugins" / "x.json", package / "outside.json");
  // A link is allowed as long as its target lies inside the package.
  fs::create_symlink(package / "locales" / "ko.json", package / "inside.json");
  const auto file = [&](const char* relative, Language language) {
    return PluginCatalogFile{"brushes", package / relative, package, language};
  };
  CatalogSourceList list = build_catalog_sources(
      {first}, {file("../x.json", Language::ja), file("up/x.json", Language::ja),
                file("outside.json", Language::zh_cn), file("inside.json", Language::ko),
                file("locales/missing.json", Language::ko)});
  auto snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  const std::string escape = "Plugin locale file escapes its package directory";
  // Errors follow the order of the sources and name the path as it was given, not the target it
  // leads to.
  EXPECT_EQ(snapshot->errors, (std::vector<std::string>{error_line(package / "../x.json", escape),
                                                        error_line(package / "up/x.json", escape),
                                                        error_line(package / "outside.json", escape)}));
  EXPECT_TRUE(map(*snapshot, Language::ja).empty());
  // Both Korean sources are accounted for: the inner link supplies the one entry, and the missing
  // file adds neither a text nor an error.
  EXPECT_EQ(map(*snapshot, Language::ko), (CatalogMap{{"@plugin/brushes/Brush", "브러시"}}));
  EXPECT_EQ(lookup_catalog_text(*snapshot->catalog, Language::ko, "@plugin/brushes/Brush"), "브러시");
}

// A failed load is tried again after two seconds although its file did not
// change: here a link whose new target has the size and time of the old.
TEST_F(ExternalCatalogs, AFailureIsRetriedAfterTwoSeconds) {
  const fs::path package = top / "plugins" / "brushes";
  write(top / "plugins" / "x.json", R"({"Brush": "外"})");
  write(package / "in.json", R"({"Brush": "內"})");
  // Both characters take three bytes in UTF-8, so the files already have equal sizes. With equal
  // times too, a check of size and time sees no difference once the link is switched.
  fs::last_write_time(package / "in.json", fs::last_write_time(top / "plugins" / "x.json"));
  fs::create_symlink(top / "plugins" / "x.json", package / "zh-CN.json");
  CatalogSourceList list =
      build_catalog_sources({first}, {{"brushes", package / "zh-CN.json", package, Language::zh_cn}});
  // The scans are given their time as an argument, so the test can step over the two seconds
  // without waiting.
  const Clock::time_point start = Clock::now();
  auto snapshot = load_external_catalogs(list, start);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->errors.size(), 1u);

  fs::remove(package / "zh-CN.json");
  fs::create_symlink(package / "in.json", package / "zh-CN.json");
  // The link already leads to a good file, but 1.5 seconds is too early and the change cannot be
  // seen, so nothing is reported.
  EXPECT_FALSE(load_external_catalogs(list, start + std::chrono::milliseconds(1500)));
  // The wait is over at exactly two seconds, not just after it.
  snapshot = load_external_catalogs(list, start + std::chrono::milliseconds(2000));
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->errors.empty());
  EXPECT_EQ(map(*snapshot, Language::zh_cn), (CatalogMap{{"@plugin/brushes/Brush", "內"}}));
}

TEST_F(ExternalCatalogs, UnreadableFilesReportTheSystemsText) {
  // A folder under the file's name exists but cannot be read as a file. This fails for any user,
  // which taking away read permission would not do for root.
  fs::create_directories(first / "ko.json");
  CatalogSourceList list = roots_only();
  auto snapshot = load_external_catalogs(list);
  ASSERT_TRUE(snapshot);
  // The number and wording are those Linux gives for reading a directory.
  EXPECT_EQ(snapshot->errors,
            std::vector<std::string>{error_line(first / "ko.json", "Is a directory (os error 21)")});
}

}  // namespace
}  // namespace tavelu::i18n
