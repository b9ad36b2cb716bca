#pragma once
// A run-time loaded shared library: mapped with every symbol bound at once and
// kept private to its handle, unmapped when the last handle closes.

#include <string>
#include <string_view>

#include "common/result.h"

namespace tavelu::platform {

// File name ending of loadable libraries on this platform.
inline constexpr std::string_view shared_library_suffix = ".so";

class DynamicLibrary {
 public:
  // path must name a file (contain a '/'): a bare name would let the loader
  // search its default folders and the environment's list. Errors carry the
  // loader's text and, when the system reported one, " (os error N)".
  static Result<DynamicLibrary, std::string> open(const std::string& path);

  DynamicLibrary() = default;
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  bool is_open() const { return handle_ != nullptr; }

  // The address of a symbol the library itself exports, or null when it has
  // none (a symbol of one of its dependencies does not count).
  void* find_symbol(const char* name) const;

  // Unmaps now; safe to call on a closed library. Error: the loader's text.
  Result<void, std::string> close();

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace tavelu::platform
