#pragma once
// A fresh folder for one test under the system's temporary folder, named
// from `prefix` and a unique tail; empty when none could be made.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace tavelu {

inline std::filesystem::path make_temp_folder(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace tavelu
