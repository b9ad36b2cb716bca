/*
 * Decodes a BMP through stb_image while charging its allocations to a per-thread budget. The STBI
 * macros route the library's allocations to the budget functions, which refuse with null once the
 * limit would be passed, and stb_image turns that into a failed decode. decode_bmp_with_stb resets
 * the counters, then the library pulls bytes from StbInput through three callbacks. An image must
 * be destroyed on the thread that decoded it and before the next decode there, because its free
 * subtracts from the same counter.
 */
#include "application/files/detail/stb_bmp_reader.h"

#include <cstdlib>
#include <cstring>

namespace {

// Live bytes of this thread's decode and what it may hold at most.
thread_local std::size_t live_bytes = 0;
thread_local std::size_t allowed_bytes = 0;

// Each block starts with its size, so frees and reallocations can count.
constexpr std::size_t kHeader = 16;

void* budget_malloc(std::size_t size) {
  // Subtracting instead of adding keeps the test from overflowing, as live_bytes stays at or below
  // allowed_bytes: with 100 allowed and 60 live, 40 passes and 41 is refused. The header is not
  // charged.
  if (size > allowed_bytes - live_bytes || size > SIZE_MAX - kHeader) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  live_bytes += size;
  return block + kHeader;
}

void budget_free(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  live_bytes -= size;
  std::free(block);
}

void* budget_realloc(void* pointer, std::size_t size) {
  if (pointer == nullptr) return budget_malloc(size);
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  std::size_t old_size = 0;
  std::memcpy(&old_size, block, sizeof old_size);
  // Only the growth is charged: with 100 allowed and 80 live, growing a block from 60 to 90 needs
  // 30 and is refused. The old block then stays valid and counted.
  if (size > old_size && size - old_size > allowed_bytes - live_bytes) return nullptr;
  if (size > SIZE_MAX - kHeader) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, &size, sizeof size);
  live_bytes = live_bytes - old_size + size;
  return grown + kHeader;
}

}  // namespace

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 4096
#define STBI_MALLOC(size) budget_malloc(size)
#define STBI_REALLOC(pointer, size) budget_realloc(pointer, size)
#define STBI_FREE(pointer) budget_free(pointer)
#include <stb_image.h>

namespace tavelu::application::detail {

StbBmpImage::~StbBmpImage() {
  // The pixels start kHeader bytes into their block, so a plain free() on them would be invalid.
  if (pixels != nullptr) stbi_image_free(pixels);
}

namespace {

int read_input(void* user, char* data, int size) { return static_cast<StbInput*>(user)->read(data, size); }
void skip_input(void* user, int count) { static_cast<StbInput*>(user)->skip(count); }
int input_at_end(void* user) { return static_cast<StbInput*>(user)->at_end() ? 1 : 0; }

}  // namespace

void decode_bmp_with_stb(StbInput& input, std::size_t budget, StbBmpImage& out) {
  live_bytes = 0;
  allowed_bytes = budget;
  const stbi_io_callbacks callbacks{read_input, skip_input, input_at_end};
  // The file's own channels (3, or 4 with alpha), not four for every file.
  out.pixels = stbi_load_from_callbacks(&callbacks, &input, &out.width, &out.height, &out.channels, 0);
  if (out.pixels != nullptr && out.channels != 3 && out.channels != 4) {
    stbi_image_free(out.pixels);
    // Cleared so that the destructor does not free the pixels a second time.
    out.pixels = nullptr;
    out.failure = "unexpected channel count";
  } else if (out.pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    out.failure = reason != nullptr ? reason : "unknown error";
  }
}

}  // namespace tavelu::application::detail
