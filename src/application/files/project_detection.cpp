/*
 * Decides by content first and by name second: the file's first eight bytes are compared with the
 * project magic, and the extension counts only when they do not match or the file is shorter. A
 * file that cannot be opened or read is an error, even when its name would fit.
 */
#include "application/files/project_detection.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/input_file.h"

namespace tavelu::application {

bool has_project_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "..") return false;
  const std::size_t dot = name.rfind('.');
  // In "a.tvl" the size is 5 and the dot at 1, which leaves 4; ".tvl" has its dot at 0 and is
  // refused.
  if (dot == std::string::npos || dot == 0 || name.size() - dot != 4) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return lower(name[dot + 1]) == 't' && lower(name[dot + 2]) == 'v' && lower(name[dot + 3]) == 'l';
}

bool starts_with_project_magic(std::span<const std::uint8_t> head) {
  return head.size() >= 8 && std::memcmp(head.data(), "TAVELU0", 7) == 0 && head[7] >= '1' && head[7] <= '4';
}

Result<bool> is_native_project_path(const std::filesystem::path& path) {
  auto file = platform::InputFile::open(path);
  if (!file.ok()) return fail(action_error_from_io_error(std::move(file).error()));
  std::array<std::uint8_t, 8> head{};
  std::size_t filled = 0;
  // A read may give fewer bytes than asked for; 0 means the end of the file.
  while (filled < head.size()) {
    auto got = file->read(std::span<std::uint8_t>(head).subspan(filled));
    if (!got.ok()) return fail(action_error_from_io_error(std::move(got).error()));
    if (*got == 0) break;
    filled += *got;
  }
  if (filled == head.size() && starts_with_project_magic(head)) return true;
  return has_project_extension(path);
}

}  // namespace tavelu::application
