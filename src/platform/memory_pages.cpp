#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tavelu::platform {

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

}  // namespace tavelu::platform
