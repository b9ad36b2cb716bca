#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/files/detail/stb_bmp_reader.h"
#include "application/files/image_decoders.h"
#include "application/files/image_limits.h"

namespace tavelu::application {

namespace {

constexpr std::string_view cut_short_text = "BMP decoding failed: the file ends inside its pixels";

// The file as the reader pulls it, its first bytes read ahead so the
// headers can be checked before the reader runs. The reader fills bytes past
// the end with zeros, so its asking for more than the file holds marks the
// file as cut short.
class ReaderInput final : public detail::StbInput {
 public:
  explicit ReaderInput(BufferedReader& reader) : reader_(reader) {}

  // Reads the headers ahead (fewer bytes when the file is shorter).
  void read_ahead() { ahead_ = fill(std::span<std::uint8_t>(header_)); }

  // As much as asked for unless the file ends: the reader's rewind after
  // its format test goes back only within its first fill.
  int read(char* data, int size) override {
    if (io_failure_ || size <= 0) return 0;
    std::span<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(size));
    const std::size_t early = std::min(out.size(), ahead_ - served_);
    std::copy_n(header_.begin() + static_cast<long>(served_), early, out.begin());
    served_ += early;
    const std::size_t filled = early + fill(out.subspan(early));
    if (filled == 0) {
      cut_short_ = true;
      at_end_ = true;
    }
    return static_cast<int>(filled);
  }

  void skip(int count) override {
    std::array<std::uint8_t, 4096> scratch{};
    while (count > 0 && !io_failure_ && !at_end_) {
      const int step = std::min(count, static_cast<int>(scratch.size()));
      if (read(reinterpret_cast<char*>(scratch.data()), step) == 0) return;
      count -= step;
    }
  }

  bool at_end() override { return at_end_ || io_failure_.has_value(); }

  bool cut_short() const { return cut_short_; }
  std::optional<IoError>& io_failure() { return io_failure_; }

  // A 32-bit image without bit masks has an unused fourth byte, not alpha.
  bool unused_fourth_byte() const {
    return ahead_ >= 34 && field(14, 4) >= 40 && field(28, 2) == 32 && field(30, 4) == 0;
  }

  // The fewest bytes a file with these headers holds once its rows are all
  // there, padding included: the headers and then the rows, without the
  // palette, bit masks or gap before the pixels (so never more than the
  // reader reads). Nothing for layouts the reader refuses on its own, sizes
  // beyond the limits (refused as such) and run-length encoded pixels, which
  // may take fewer bytes than their rows.
  std::optional<std::uint64_t> least_file_bytes() const {
    if (ahead_ < 34) return std::nullopt;
    const std::uint32_t header = field(14, 4);
    const bool core = header == 12;
    if (!core && header != 40 && header != 56 && header != 108 && header != 124) return std::nullopt;
    const std::uint64_t width = core ? field(18, 2) : field(18, 4);
    const auto signed_height = static_cast<std::int32_t>(core ? field(20, 2) : field(22, 4));
    // Negative: rows from the top.
    const std::uint64_t height = static_cast<std::uint64_t>(std::abs(std::int64_t{signed_height}));
    const std::uint32_t bits = core ? field(24, 2) : field(28, 2);
    const std::uint32_t compression = core ? 0 : field(30, 4);
    if (width == 0 || width > kMaxImageSide || height == 0 || height > kMaxImageSide) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return std::nullopt;
    const std::uint64_t row = (width * bits + 31) / 32 * 4;
    return 14 + std::uint64_t{header} + row * height;
  }

  // An indexed image whose pixels start before the room its palette needs
  // would be decoded with a palette the reader never sets.
  bool palette_overlaps_header() const {
    if (ahead_ < 30) return false;
    const auto offset = static_cast<std::int64_t>(field(10, 4));
    const auto header = static_cast<std::int64_t>(field(14, 4));
    if (header == 12) return field(24, 2) < 24 && offset - 14 - 24 < 0;
    return field(28, 2) < 16 && offset - 14 - header < 0;
  }

 private:
  std::uint32_t field(std::size_t at, std::size_t width) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint32_t{header_[at + i]} << (8 * i);
    return value;
  }

  std::size_t fill(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size() && !io_failure_) {
      auto got = reader_.read_some(out.subspan(filled));
      if (!got.ok()) {
        io_failure_ = std::move(got).error();
        return 0;
      }
      if (*got == 0) break;
      filled += *got;
    }
    return filled;
  }

  BufferedReader& reader_;
  std::optional<IoError> io_failure_;
  bool cut_short_ = false;
  bool at_end_ = false;
  std::array<std::uint8_t, 64> header_{};
  std::size_t ahead_ = 0;
  std::size_t served_ = 0;
};

}  // namespace

Result<ImageSize> decode_bmp_image(BufferedReader& reader, const ImageTarget& target) {
  ReaderInput input(reader);
  input.read_ahead();
  if (input.io_failure()) return fail(action_error_from_io_error(std::move(*input.io_failure())));
  if (input.palette_overlaps_header())
    return fail(image_error("BMP decoding failed: the pixels start inside the headers, before the palette"));
  // Known before the image is allocated: a few bytes must not cost a whole image.
  const std::optional<std::uint64_t> file_size = reader.source_size();
  const std::optional<std::uint64_t> least = input.least_file_bytes();
  if (file_size && least && *least > *file_size) return fail(image_error(std::string(cut_short_text)));
  detail::StbBmpImage decoded;
  detail::decode_bmp_with_stb(input, kMaxDecoderBytes, decoded);
  if (input.io_failure()) return fail(action_error_from_io_error(std::move(*input.io_failure())));
  if (decoded.pixels == nullptr) {
    if (decoded.failure == "Very large image (corrupt?)") return fail(image_limit_error());
    return fail(image_error("BMP decoding failed: " + decoded.failure));
  }
  if (input.cut_short()) return fail(image_error(std::string(cut_short_text)));
  if (decoded.width <= 0 || decoded.height <= 0) return fail(image_error("BMP decoding failed: empty image"));
  const ImageSize size{static_cast<std::uint32_t>(decoded.width), static_cast<std::uint32_t>(decoded.height)};
  const bool alpha = decoded.channels == 4 && !input.unused_fourth_byte();
  const auto channels = static_cast<std::size_t>(decoded.channels);
  const std::uint8_t* pixel = decoded.pixels;
  for (std::uint32_t& word : target(size)) {
    const std::uint32_t a = alpha ? pixel[3] : 0xFFu;
    word = a << 24 | std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
    pixel += channels;
  }
  return size;
}

}  // namespace tavelu::application
