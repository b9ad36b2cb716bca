#pragma once
// The BMP reader of Debian's stb_image, compiled here with only its BMP
// decoder, the 4096-pixel limit and an allocation budget. Its own source is
// not held to our warnings, so it lives alone in stb_bmp_reader.cpp.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavelu::application::detail {

struct StbBmpImage {
  // width * height pixels of `channels` bytes: RGB, or straight RGBA;
  // released by the destructor.
  std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int channels = 0;
  // The reader's reason when rgba is null.
  std::string failure;

  StbBmpImage() = default;
  StbBmpImage(const StbBmpImage&) = delete;
  StbBmpImage& operator=(const StbBmpImage&) = delete;
  ~StbBmpImage();
};

// Where the reader takes the file's bytes from, in order.
class StbInput {
 public:
  virtual ~StbInput() = default;
  // Up to `size` bytes into `data`; 0 at the end.
  virtual int read(char* data, int size) = 0;
  virtual void skip(int count) = 0;
  virtual bool at_end() = 0;
};

// Decodes one BMP file; the reader's allocations may total at most `budget`
// bytes at any one time.
void decode_bmp_with_stb(StbInput& input, std::size_t budget, StbBmpImage& out);

}  // namespace tavelu::application::detail
