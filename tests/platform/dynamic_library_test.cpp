// The dynamic library wrapper over fixture plugin libraries (built in
// tests/plugins/fixtures).

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/dynamic_library.h"

namespace tavelu::platform {
namespace {

// canonical gives an absolute path, which the loader opens as that very file without a search. It
// throws if the fixture has not been built.
std::string minimal_fixture() {
  return std::filesystem::canonical(std::filesystem::path(TAVELU_PLUGIN_FIXTURE_DIR) / "minimal.so").string();
}

TEST(DynamicLibrary, RefusesNamesTheLoaderWouldSearchFor) {
  for (const char* name : {"", "minimal.so", "libc.so.6"}) {
    auto module = DynamicLibrary::open(name);
    ASSERT_FALSE(module.ok()) << name;
    // rfind with position 0 can match only at the start, so this tests how the message begins and
    // leaves the rest of it free.
    EXPECT_EQ(module.error().rfind("library path must name a file", 0), 0u) << module.error();
  }
}

TEST(DynamicLibrary, FindsExportsOnlyWhileOpen) {
  auto opened = DynamicLibrary::open(minimal_fixture());
  ASSERT_TRUE(opened.ok()) << opened.error();
  DynamicLibrary module = std::move(opened).value();
  EXPECT_NE(module.find_symbol("tavelu_plugin_v1"), nullptr);
  EXPECT_EQ(module.find_symbol("tavelu_tools_v1"), nullptr);
  EXPECT_EQ(module.find_symbol("fixture_slot"), nullptr) << "hidden symbols stay hidden";

  // Moving hands the open library over: the source then counts as closed and its lookups give
  // null, while the new owner is the one that closes it.
  DynamicLibrary moved = std::move(module);
  EXPECT_FALSE(module.is_open());
  EXPECT_EQ(module.find_symbol("tavelu_plugin_v1"), nullptr);
  ASSERT_TRUE(moved.is_open());
  EXPECT_TRUE(moved.close().ok());
  EXPECT_TRUE(moved.close().ok()) << "closing twice is harmless";
  EXPECT_EQ(moved.find_symbol("tavelu_plugin_v1"), nullptr);
}

// The loader's lookup also searches a library's dependencies; only what the
// library itself exports counts.
TEST(DynamicLibrary, FindsOnlyTheLibrarysOwnExports) {
  const std::filesystem::path folder(TAVELU_PLUGIN_FIXTURE_DIR);
  auto dependent = DynamicLibrary::open(std::filesystem::canonical(folder / "depends_on_tables.so").string());
  ASSERT_TRUE(dependent.ok()) << dependent.error();
  // The first name is the library's own export. The next two must give null although the library
  // loaded along with it has them.
  EXPECT_NE(dependent.value().find_symbol("fixture_watch_destroy"), nullptr);
  EXPECT_EQ(dependent.value().find_symbol("tavelu_plugin_v1"), nullptr);
  EXPECT_EQ(dependent.value().find_symbol("tavelu_geometry_v1"), nullptr);

  // Opened directly, the other library does export both names, so the nulls above come from whose
  // exports are searched and not from names that exist nowhere.
  auto dependency = DynamicLibrary::open(std::filesystem::canonical(folder / "table_dependency.so").string());
  ASSERT_TRUE(dependency.ok()) << dependency.error();
  EXPECT_NE(dependency.value().find_symbol("tavelu_plugin_v1"), nullptr);
  EXPECT_NE(dependency.value().find_symbol("tavelu_geometry_v1"), nullptr);
}

}  // namespace
}  // namespace tavelu::platform
