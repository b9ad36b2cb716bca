#include "platform/memory_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace tavelu::platform {
namespace {

// Backing pages writes nothing: a written buffer keeps its bytes, at any
// alignment, and fresh pages still read as zeros.
TEST(MemoryPages, PopulatingKeepsWhatThePagesHold) {
  std::vector<std::uint8_t> written(3 * 4096 + 123);
  std::iota(written.begin(), written.end(), std::uint8_t{7});
  const std::vector<std::uint8_t> before = written;
  populate_for_writing(written.data() + 5, written.size() - 9);
  EXPECT_EQ(written, before);

  const std::size_t bytes = 16 * 4096;
  void* fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(fresh, MAP_FAILED);
  populate_for_writing(fresh, bytes);
  EXPECT_EQ(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(fresh), static_cast<std::uint8_t*>(fresh) + bytes),
            std::vector<std::uint8_t>(bytes, 0u));
  ASSERT_EQ(munmap(fresh, bytes), 0);

  populate_for_writing(nullptr, 0);
  populate_for_writing(written.data(), 0);
}

struct PageRange {
  std::uintptr_t first = 0;
  std::uintptr_t end = 0;
};

// The page ranges of the executable's code segments, read from its program
// headers here.
std::vector<PageRange> executable_code_pages() {
  std::vector<PageRange> ranges;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          static_cast<std::vector<PageRange>*>(out)->push_back(
              {start & ~std::uintptr_t{4095}, (start + segment.p_memsz + 4095) & ~std::uintptr_t{4095}});
        }
        return 1;
      },
      &ranges);
  return ranges;
}

// How many pages of the range are mapped in this process, as the kernel's
// page map tells (bit 63 of each page's entry).
std::size_t mapped_pages(const PageRange& range, int pagemap) {
  std::size_t mapped = 0;
  for (std::uintptr_t page = range.first; page < range.end; page += 4096) {
    std::uint64_t entry = 0;
    // The map is read in whole 8-byte entries only.
    if (pread(pagemap, &entry, sizeof entry, static_cast<off_t>(page / 4096 * sizeof entry)) == sizeof entry &&
        (entry >> 63) != 0)
      ++mapped;
  }
  return mapped;
}

// Afterwards every page of the program's code is mapped, and calling again
// changes nothing.
TEST(MemoryPages, ProgramCodeIsMappedWhole) {
  if (sysconf(_SC_PAGESIZE) != 4096) GTEST_SKIP() << "the page map is read in 4 KiB pages";
  const std::vector<PageRange> ranges = executable_code_pages();
  ASSERT_FALSE(ranges.empty());
#ifdef MADV_POPULATE_READ
  if (madvise(reinterpret_cast<void*>(ranges.front().first), 4096, MADV_POPULATE_READ) != 0)
    GTEST_SKIP() << "this kernel does not map pages on request";
#else
  GTEST_SKIP() << "built without the request to map pages";
#endif
  const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (pagemap < 0) GTEST_SKIP() << "no page map to read";
  map_program_code();
  map_program_code();
  for (const PageRange& range : ranges) EXPECT_EQ(mapped_pages(range, pagemap), (range.end - range.first) / 4096);
  close(pagemap);
}

}  // namespace
}  // namespace tavelu::platform
