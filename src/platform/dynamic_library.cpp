#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tavelu::platform {

namespace {

std::string take_loader_error() {
  const char* text = dlerror();
  return text ? std::string(text) : std::string("unknown dynamic loader error");
}

}  // namespace

Result<DynamicLibrary, std::string> DynamicLibrary::open(const std::string& path) {
  if (path.empty() || path.find('/') == std::string::npos)
    return fail(std::string("library path must name a file: ") + path);
  if (path.find('\0') != std::string::npos) return fail(std::string("library path contains a NUL byte"));
  dlerror();
  errno = 0;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    int code = errno;
    std::string text = take_loader_error();
    // The loader does not always leave errno set; a file that cannot even be
    // opened still has a system code worth showing.
    if (code == 0) {
      int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (probe < 0)
        code = errno;
      else
        ::close(probe);
    }
    if (code != 0) text += " (os error " + std::to_string(code) + ")";
    return fail(std::move(text));
  }
  return DynamicLibrary(handle);
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    (void)close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

DynamicLibrary::~DynamicLibrary() { (void)close(); }

void* DynamicLibrary::find_symbol(const char* name) const {
  if (!handle_ || !name) return nullptr;
  void* symbol = dlsym(handle_, name);
  if (!symbol) return nullptr;
  // The lookup also searches the libraries this one depends on; a symbol
  // found there is not this library's export.
  struct link_map* own = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &own) != 0 || own == nullptr) return nullptr;
  Dl_info info;
  struct link_map* owner = nullptr;
  if (dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) return nullptr;
  return owner == own ? symbol : nullptr;
}

Result<void, std::string> DynamicLibrary::close() {
  if (!handle_) return {};
  void* handle = std::exchange(handle_, nullptr);
  dlerror();
  if (dlclose(handle) != 0) return fail(take_loader_error());
  return {};
}

}  // namespace tavelu::platform
