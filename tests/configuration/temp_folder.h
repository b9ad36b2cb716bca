/*
 * Gives each test a folder of its own, created before the test body and deleted with all its
 * content afterwards, so tests cannot see each other's files. Small helpers build paths in it and
 * move raw bytes in and out.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tavelu::configuration {

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavelu-settings-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the pattern must be writable and holds the real name
    // only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path at(const std::string& name) const { return folder_ / name; }

  static void put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  static std::string contents(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  std::filesystem::path folder_;
};

inline std::string read_fixture(const std::string& name) {
  std::ifstream stream(std::string(TAVELU_SOURCE_DIR) + "/tests/configuration/fixtures/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

}  // namespace tavelu::configuration
