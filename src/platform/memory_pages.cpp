#include "platform/memory_pages.h"

#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tavelu::platform {

namespace {

#if defined(MADV_POPULATE_READ) || defined(MADV_POPULATE_WRITE)
// Gives `advice` for the whole pages covering [start, start + bytes). The
// first page may also hold other words: neither advice writes anything. A
// kernel without it refuses with EINVAL; the pages then fault in as usual.
void advise_pages(std::uintptr_t start, std::size_t bytes, int advice) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = start & ~(page - 1);
  (void)madvise(reinterpret_cast<void*>(first), start + bytes - first, advice);
}
#endif

#ifdef MADV_POPULATE_READ
// The first object listed is the executable itself; the libraries after it
// are left as the loader mapped them.
int map_executable_code(dl_phdr_info* info, std::size_t, void*) {
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0 || segment.p_memsz == 0) continue;
    advise_pages(info->dlpi_addr + segment.p_vaddr, segment.p_memsz, MADV_POPULATE_READ);
  }
  return 1;
}
#endif

}  // namespace

void populate_for_writing(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (data == nullptr || bytes == 0) return;
  advise_pages(reinterpret_cast<std::uintptr_t>(data), bytes, MADV_POPULATE_WRITE);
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

void release_free_memory() { ::malloc_trim(0); }

}  // namespace tavelu::platform
