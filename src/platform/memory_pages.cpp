#include "platform/memory_pages.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tavelu::platform {

namespace {

#ifdef MADV_POPULATE_READ
// The first object listed is the executable itself; the libraries after it
// are left as the loader mapped them.
int map_executable_code(dl_phdr_info* info, std::size_t, void*) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0 || segment.p_memsz == 0) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    const std::uintptr_t first = start & ~(page - 1);
    (void)madvise(reinterpret_cast<void*>(first), start + segment.p_memsz - first, MADV_POPULATE_READ);
  }
  return 1;
}
#endif

}  // namespace

void populate_for_writing(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (data == nullptr || bytes == 0) return;
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The first page may also hold the allocator's own words: populating
  // writes nothing, so they are safe.
  const std::uintptr_t first = start & ~(page - 1);
  // A kernel without it refuses with EINVAL; the pages then fault in as usual.
  (void)madvise(reinterpret_cast<void*>(first), start + bytes - first, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

void map_program_code() {
#ifdef MADV_POPULATE_READ
  static const int mapped = dl_iterate_phdr(map_executable_code, nullptr);
  (void)mapped;
#endif
}

}  // namespace tavelu::platform
