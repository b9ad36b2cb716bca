// The built compositing library, loaded once per test process, and small
// builders for the records its entries take.
#pragma once

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tavelu/compositing.h"
#include "tavelu/plugin.h"

namespace tavelu::compositing::testing {

// Loads the built module through the dynamic loader, as a host would, and keeps the table each
// export returns. Tests reach the entries through library(), which does the loading on first use,
// and pass them records made by the small builders below. Those records only point at the caller's
// pixels, so the buffers must outlive the call. Guarded memory and a runner for reference scripts
// complete the helpers.
struct Library {
  void* handle = nullptr;
  const PluginTableV1* plugin = nullptr;
  const CompositorTableV1* compositor = nullptr;
  const HslTableV1* hsl = nullptr;
  const QuantizationTableV1* quantization = nullptr;
  const CurvesTableV1* curves = nullptr;
  const LevelsTableV1* levels = nullptr;
  const HistogramTableV1* histogram = nullptr;
};

// The export is a function that returns the table, so the symbol is called, not read as data. A
// name that is not found gives null, which the caller has to check.
template <typename Table>
const Table* table_of(void* handle, const char* name) {
  using Export = const Table* (*)();
  auto* symbol = dlsym(handle, name);
  return symbol == nullptr ? nullptr : reinterpret_cast<Export>(symbol)();
}

inline const Library& library() {
  // A function-local static is initialised once even if threads race here. The handle is never
  // closed, so table pointers stay valid for the whole process.
  static const Library loaded = [] {
    Library result;
    const std::string path = std::string(TAVELU_BINARY_DIR) + "/plugins/tavelu_compositing.so";
    // RTLD_NOW resolves every function at load, so a missing dependency stops the run here and not
    // in the middle of a test.
    result.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (result.handle == nullptr) {
      std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
      std::abort();
    }
    result.plugin = table_of<PluginTableV1>(result.handle, "tavelu_plugin_v1");
    result.compositor = table_of<CompositorTableV1>(result.handle, TAVELU_COMPOSITOR_EXPORT);
    result.hsl = table_of<HslTableV1>(result.handle, TAVELU_HSL_EXPORT);
    result.quantization = table_of<QuantizationTableV1>(result.handle, TAVELU_QUANTIZATION_EXPORT);
    result.curves = table_of<CurvesTableV1>(result.handle, TAVELU_CURVES_EXPORT);
    result.levels = table_of<LevelsTableV1>(result.handle, TAVELU_LEVELS_EXPORT);
    result.histogram = table_of<HistogramTableV1>(result.handle, TAVELU_HISTOGRAM_EXPORT);
    return result;
  }();
  return loaded;
}

// A buffer between two inaccessible pages: a stray read or write past either
// end faults. The usable bytes end exactly at the upper guard page.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t bytes) : bytes_(bytes) {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages. With 4096-byte pages, 5000 bytes give a body of 8192, and data_
    // starts 3192 bytes into it, so the last byte touches the upper guard page.
    const std::size_t body = (bytes + page_ - 1) / page_ * page_;
    total_ = body + 2 * page_;
    // Everything is mapped without access first, then only the body is opened, which leaves a
    // closed page on each side.
    base_ = static_cast<std::uint8_t*>(mmap(nullptr, total_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) std::abort();
    if (mprotect(base_ + page_, body, PROT_READ | PROT_WRITE) != 0) std::abort();
    data_ = base_ + page_ + (body - bytes);
  }
  ~GuardedBuffer() { munmap(base_, total_); }
  // The destructor unmaps the pages, so a copy would unmap them a second time.
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  std::uint8_t* data() { return data_; }
  // The data ends on a page boundary, so it is aligned for 32-bit words only when the size is a
  // multiple of 4.
  std::uint32_t* words() { return reinterpret_cast<std::uint32_t*>(data_); }
  std::size_t size() const { return bytes_; }
  void fill(std::uint8_t value) { std::memset(data_, value, bytes_); }
  bool all(std::uint8_t value) const {
    for (std::size_t index = 0; index < bytes_; ++index) {
      if (data_[index] != value) return false;
    }
    return true;
  }

 private:
  std::size_t bytes_;
  std::size_t page_ = 0;
  std::size_t total_ = 0;
  std::uint8_t* base_ = nullptr;
  std::uint8_t* data_ = nullptr;
};

inline CompositeLayer layer_of(const std::vector<std::uint32_t>& pixels, std::uint32_t blend_mode = 0,
                               std::uint32_t opacity = 255, std::uint32_t visible = 1) {
  // The mode comes before the opacity in the parameters but after it in the record: layer_of(b, 0,
  // 200) means mode 0 and opacity 200.
  return CompositeLayer{pixels.data(), pixels.size(), opacity, visible, blend_mode, 0};
}

inline RasterView view_of(void* data, std::uint64_t len, std::uint32_t width, std::uint32_t height,
                          std::uint32_t stride, std::uint32_t x = 0, std::uint32_t y = 0) {
  return RasterView{data, len, width, height, stride, x, y, 0};
}

inline CompositeStep step(std::uint32_t kind, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0,
                          float value = 0.0f) {
  return CompositeStep{kind, a, b, c, value};
}

// Output of /usr/bin/python3 running a reference script next to the tests.
inline std::string run_reference(const std::string& script_and_arguments) {
  // The shell splits this string, so arguments with spaces need their own quoting.
  const std::string command = "/usr/bin/python3 " + std::string(TAVELU_SOURCE_DIR) +
                              "/tests/plugins/compositing/" + script_and_arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[65536];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, read);
  // Output from a script that exits with an error is dropped, so an empty string also stands for
  // failure.
  if (pclose(pipe) != 0) return {};
  return output;
}

}  // namespace tavelu::compositing::testing
