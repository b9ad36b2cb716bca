#pragma once
// A scratch plugin directory for one test: manifests, copies of the fixture
// libraries and links, removed with everything in it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace tavelu::plugins::testing {

namespace fs = std::filesystem;

// prefix and number, built by appending (GCC 12 warns falsely on a literal
// plus a temporary string).
inline std::string numbered(std::string_view prefix, int number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

class PluginFolder {
 public:
  PluginFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavelu-plugins-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    top_ = pattern;
    fs::create_directory(root());
  }
  ~PluginFolder() {
    std::error_code ignored;
    fs::remove_all(top_, ignored);
  }
  PluginFolder(const PluginFolder&) = delete;
  PluginFolder& operator=(const PluginFolder&) = delete;

  // The plugin directory; its parent holds what lies "outside" it.
  fs::path root() const { return top_ / "plugins"; }
  fs::path outside() const { return top_; }

  fs::path write(const fs::path& relative, std::string_view text) const {
    const fs::path path = root() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // A fixture library (tests/plugins/fixtures) copied to `relative`.
  fs::path copy_fixture(std::string_view fixture, const fs::path& relative) const {
    const fs::path path = root() / relative;
    fs::create_directories(path.parent_path());
    fs::copy_file(fs::path(TAVELU_PLUGIN_FIXTURE_DIR) / (std::string(fixture) + ".so"), path,
                  fs::copy_options::overwrite_existing);
    return path;
  }

  fs::path link(const fs::path& relative, const fs::path& target) const {
    const fs::path path = root() / relative;
    fs::create_directories(path.parent_path());
    fs::create_symlink(target, path);
    return path;
  }

 private:
  fs::path top_;
};

}  // namespace tavelu::plugins::testing
