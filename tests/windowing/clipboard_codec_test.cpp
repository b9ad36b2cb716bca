// The clipboard's image records: the bitmap a copy publishes, checked
// against a layout written apart in Python; packed bitmaps of every kind
// read back as the Python script says; every refusal of the bitmap and PNG
// readers and of a publication, with its exact text.

#include "windowing/clipboard_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "reference_script.h"

namespace tavelu::windowing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Digits are taken two at a time, high digit first, so "0aff" gives {0x0a, 0xff}. An empty string
// gives no bytes, a single digit left at the end is dropped, and a pair std::stoul cannot read
// makes it throw, which fails the test.
Bytes from_hex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Writes two lower-case digits for each byte, the high half first, so 0xA5 becomes "a5". Letter
// case matters because the result is compared as text with the hex string in the script's record.
std::string to_hex(std::span<const std::uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// The static local runs the load once, on the first call, and both reference tests then share its
// records. Their order matters: the first record is the bitmap a copy builds, and the records
// after it are bitmaps to read.
std::vector<nlohmann::json> python_bitmaps() {
  static const std::vector<nlohmann::json> cases =
      testing::reference_json_lines("tests/windowing/clipboard_bitmaps.py");
  return cases;
}

TEST(ClipboardBitmapReference, TheCopysBitmapIsTheV5LayoutWithTheWordsAsTheyAre) {
  const auto cases = python_bitmaps();
  ASSERT_FALSE(cases.empty());
  const nlohmann::json& c = cases.front();
  // Pins the record's place in the script's output. The reading test below starts at index 1
  // because this one stands at index 0.
  ASSERT_EQ(c["name"], "dibv5 2x1");
  const std::vector<std::uint32_t> pixels = c["pixels"];
  ASSERT_EQ(pixels, (std::vector<std::uint32_t>{0xFF112233, 0x80445566}));
  const Bytes built = build_dibv5(pixels, 2, 1);
  // 132 is the 124-byte header and two pixels of 4 bytes each.
  EXPECT_EQ(built.size(), 132u);
  EXPECT_EQ(to_hex(built), c["expected"].get<std::string>());
  // Each word is stored low byte first with its alpha untouched: 0xFF112233 becomes 33 22 11 ff,
  // and 0x80445566 becomes 66 55 44 80. Colours multiplied by alpha on the way out would show
  // here.
  EXPECT_EQ(to_hex(std::span(built).subspan(124)), "332211ff66554480");
  // The colour space field lies at offset 56. Its value 0x73524742, stored low byte first, is 42
  // 47 52 73, which reads as "BGRs".
  EXPECT_EQ(std::string(built.begin() + 56, built.begin() + 60), "BGRs");

  // The BMP file is the file header and then that bitmap.
  const Bytes file = build_clipboard_bmp_file(pixels, 2, 1);
  ASSERT_EQ(file.size(), 14u + 132u);
  // The four literals join into one string, one for each group of fields. 0x92 is 146, the whole
  // file of 14 + 132 bytes, and 0x8a is 138, where the pixels start after the 14-byte file header
  // and the 124-byte bitmap header.
  EXPECT_EQ(to_hex(std::span(file).first(14)), "424d" "92000000" "00000000" "8a000000");
  EXPECT_TRUE(std::equal(built.begin(), built.end(), file.begin() + 14));
}

TEST(ClipboardBitmapReference, PackedBitmapsReadAsPythonReadsThem) {
  const auto cases = python_bitmaps();
  ASSERT_GT(cases.size(), 5u);
  for (std::size_t i = 1; i < cases.size(); ++i) {
    const nlohmann::json& c = cases[i];
    const std::string name = c["name"];
    const Bytes data = from_hex(c["data"]);
    // A record's "file" flag says whether its data opens with the BMP file header. Both readers
    // give the same result type, so the checks that follow serve both.
    auto read = c["file"].get<bool>() ? decode_clipboard_bmp_file(data) : decode_clipboard_dib(data);
    ASSERT_TRUE(read.ok()) << name << ": " << read.error();
    EXPECT_EQ(read->image.width, c["width"].get<std::uint32_t>()) << name;
    EXPECT_EQ(read->image.height, c["height"].get<std::uint32_t>()) << name;
    EXPECT_EQ(read->image.pixels, c["pixels"].get<std::vector<std::uint32_t>>()) << name;
  }
}

TEST(ClipboardCodec, WhatACopyPublishesReadsBackAsItWas) {
  std::vector<std::uint32_t> pixels;
  // No byte of the product carries into the next for i up to 14 (14 gives 0x0E2A4662), so all 15
  // pixels differ in every byte. A swapped channel, a flipped row or a lost alpha would break the
  // equality, and pixel 0 has alpha 0.
  for (std::uint32_t i = 0; i < 5 * 3; ++i) pixels.push_back(i * 0x01030507u);
  auto packed = decode_clipboard_dib(build_dibv5(pixels, 5, 3));
  ASSERT_TRUE(packed.ok()) << packed.error();
  EXPECT_EQ(packed->header_size, 124u);
  EXPECT_EQ(packed->image, (ClipboardImage{5, 3, pixels}));
  auto file = decode_clipboard_bmp_file(build_clipboard_bmp_file(pixels, 5, 3));
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file->image, packed->image);
}

// A packed bitmap with a header of `size` bytes and the given fields; the
// rest of the header is zero.
struct Header {
  // The defaults describe a 1 x 1 bitmap of 24 bits without compression. Its row is 3 bytes,
  // padded to 4.
  std::uint32_t size = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  // Zero leaves the size unstated and is accepted; a stated size is held against the rows and
  // against the data, as the cases with 3 and 5 show.
  std::uint32_t image_size = 0;
  std::uint32_t colours_used = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};
  std::uint32_t colour_space = 0x73524742;
  std::uint32_t profile_data = 0;
  std::uint32_t profile_size = 0;
};

// Overwrites bytes already in `out`, low byte first, and never grows it. The caller must have
// sized the buffer to hold at + bytes, since the index is not checked.
void put(Bytes& out, std::size_t at, std::uint32_t value, int bytes = 4) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes header(const Header& h, std::size_t extra = 0) {
  Bytes out(h.size + extra, 0);
  put(out, 0, h.size);
  put(out, 4, static_cast<std::uint32_t>(h.width));
  put(out, 8, static_cast<std::uint32_t>(h.height));
  put(out, 12, h.planes, 2);
  put(out, 14, h.bits, 2);
  put(out, 16, h.compression);
  put(out, 20, h.image_size);
  put(out, 32, h.colours_used);
  // The later fields are written only when the header is long enough to own them. With a 40-byte
  // header, masks set in `h` are left out, so the bytes after it remain zero.
  if (h.size >= 52)
    for (int i = 0; i < 3; ++i) put(out, 40 + 4 * static_cast<std::size_t>(i), h.masks[i]);
  if (h.size >= 56) put(out, 52, h.masks[3]);
  if (h.size >= 108) put(out, 56, h.colour_space);
  if (h.size >= 124) {
    put(out, 112, h.profile_data);
    put(out, 116, h.profile_size);
  }
  return out;
}

// A row breaks one rule in a header that is otherwise accepted, so the text it gets back names
// that rule. Where a row breaks a second rule as well, the expected text shows which check comes
// first.
TEST(ClipboardCodec, BitmapRefusalsComeInTheirOrderWithTheirTexts) {
  struct Case {
    const char* name;
    Bytes data;
    const char* message;
  };
  const char* dimensions = "Clipboard dimensions must be between 1 and 4096 pixels";
  const char* depth = "Unsupported clipboard bitmap depth or compression";
  const char* masks = "Invalid clipboard bitmap channel masks";
  const char* pixels = "Truncated clipboard bitmap pixel storage";
  // Starts from a 32-bit bitmap with four 8-bit masks and one pixel of 4 zero bytes. The change
  // runs last, so it can override any field before the bytes are made.
  auto v5 = [](auto change) {
    Header h;
    h.size = 124;
    h.bits = 32;
    h.compression = 3;
    h.masks[0] = 0xFF0000;
    h.masks[1] = 0xFF00;
    h.masks[2] = 0xFF;
    h.masks[3] = 0xFF000000;
    change(h);
    return header(h, 4);
  };
  // The default of 4 extra bytes is exactly the one padded row of a 1 x 1 bitmap at 24 bits. Cases
  // that need a colour table, masks or a short row pass their own count.
  auto info = [](auto change, std::size_t extra = 4) {
    Header h;
    change(h);
    return header(h, extra);
  };
  const Bytes full_v5 = v5([](Header&) {});
  // Bit fields behind a 40-byte header need three masks of 4 bytes after it. The 8 bytes here hold
  // only two, so the data ends before the pixels are reached.
  Bytes bitfields_without_masks = info([](Header& h) { h.bits = 32, h.compression = 3; }, 8);
  // The table of two colours takes bytes 40 to 47, and the pixel row the 4 bytes from 48. Indexes
  // 0 and 1 are valid, so 2 is the first one out of range.
  Bytes palette_of_two = info([](Header& h) { h.bits = 8, h.colours_used = 2; }, 8 + 4);
  palette_of_two[48] = 2;  // the pixel's index, past the table
  // Some rows sit right on a limit. INT32_MIN has no positive counterpart in 32 bits, so its
  // height must be refused without negating it there. Blue 0x30000 lies inside red 0xFF0000, and
  // alpha 0xFF800000 takes red's top bit 0x800000. An image size of 3 is below the 4-byte row, and
  // 5 is past the 4 bytes present.
  const std::vector<Case> cases = {
      {"no bytes", {}, "Truncated clipboard bitmap"},
      {"three bytes", {40, 0, 0}, "Truncated clipboard bitmap"},
      {"a 12-byte header", Bytes{12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 24, 0},
       "Unsupported or truncated clipboard bitmap header"},
      {"a V5 header cut short", Bytes(full_v5.begin(), full_v5.begin() + 100),
       "Unsupported or truncated clipboard bitmap header"},
      {"width 0", info([](Header& h) { h.width = 0; }), "Invalid clipboard bitmap width"},
      {"negative width", info([](Header& h) { h.width = -3; }), "Invalid clipboard bitmap width"},
      {"width 4097", info([](Header& h) { h.width = 4097; }), dimensions},
      {"height 0", info([](Header& h) { h.height = 0; }), dimensions},
      {"height 4097", info([](Header& h) { h.height = 4097; }), dimensions},
      {"height -4097", info([](Header& h) { h.height = -4097; }), dimensions},
      {"the most negative height", info([](Header& h) { h.height = INT32_MIN; }), dimensions},
      {"two planes", info([](Header& h) { h.planes = 2; }), "Invalid clipboard bitmap plane count"},
      {"2 bits", info([](Header& h) { h.bits = 2; }), depth},
      {"run-length compression", info([](Header& h) { h.bits = 8, h.compression = 1; }), depth},
      {"bit fields at 24 bits", info([](Header& h) { h.compression = 3; }), depth},
      {"a profile's data", v5([](Header& h) { h.profile_data = 124; }),
       "Profiled clipboard bitmaps are not supported; use PNG"},
      {"a profile's size", v5([](Header& h) { h.profile_size = 16; }),
       "Profiled clipboard bitmaps are not supported; use PNG"},
      {"a linked colour space", v5([](Header& h) { h.colour_space = 0x4C494E4B; }),
       "Unsupported clipboard bitmap color space"},
      {"masks past a 40-byte header missing", bitfields_without_masks, "Truncated clipboard bitmap"},
      {"no red mask", v5([](Header& h) { h.masks[0] = 0; }), masks},
      {"a split green mask", v5([](Header& h) { h.masks[1] = 0xF0F0; }), masks},
      {"red and blue share a bit", v5([](Header& h) { h.masks[2] = 0x30000; }), masks},
      {"alpha shares a bit", v5([](Header& h) { h.masks[3] = 0xFF800000; }), masks},
      {"a split alpha mask", v5([](Header& h) { h.masks[3] = 0xF1000000; }), masks},
      {"16-bit masks past 16 bits",
       v5([](Header& h) { h.bits = 16, h.masks[0] = 0x1F0000, h.masks[1] = 0x3E0, h.masks[2] = 0x1F, h.masks[3] = 0; }),
       masks},
      {"a palette of 300", info([](Header& h) { h.bits = 8, h.colours_used = 300; }), "Invalid clipboard palette size"},
      {"1 bit with 3 colours", info([](Header& h) { h.bits = 1, h.colours_used = 3; }),
       "Invalid clipboard palette size"},
      {"a table of 257 at 24 bits", info([](Header& h) { h.colours_used = 257; }),
       "Clipboard color table exceeds supported bounds"},
      {"no pixel row", info([](Header&) {}, 3), pixels},
      {"a table cut short", info([](Header& h) { h.bits = 8; }, 100), pixels},
      {"an image size below the rows", info([](Header& h) { h.image_size = 3; }), "Invalid clipboard bitmap image size"},
      {"an image size past the data", info([](Header& h) { h.image_size = 5; }), "Invalid clipboard bitmap image size"},
      {"an index past the table", palette_of_two, "Clipboard palette index is out of range"},
  };
  for (const Case& c : cases) {
    auto read = decode_clipboard_dib(c.data);
    if (c.message == nullptr) {
      EXPECT_TRUE(read.ok()) << c.name;
      continue;
    }
    // Stops the test here if the bitmap was accepted, so that error() is asked only of a refusal.
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error(), c.message) << c.name;
  }

  // One byte over the limit is refused for its size, although the header also has width 0. This
  // shows that the size check comes before the header is read.
  Bytes huge(clipboard_data_limit + 1, 0);
  put(huge, 0, 40);
  auto read = decode_clipboard_dib(huge);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "Clipboard bitmap exceeds the encoded size limit");
  // At exactly the limit the size check passes, and the next fault found is the zero width. The
  // limit itself is therefore allowed.
  huge.resize(clipboard_data_limit);
  EXPECT_EQ(decode_clipboard_dib(huge).error(), "Invalid clipboard bitmap width");
}

TEST(ClipboardCodec, BmpFileHeaderRefusals) {
  const Bytes dib = build_dibv5(std::vector<std::uint32_t>{1}, 1, 1);
  // Makes the 14-byte file header, with only the two letters and the pixel offset filled in, and
  // puts the 128-byte bitmap after it. The file size field stays zero, and the last check below
  // shows that such a file is still read.
  auto file = [&](std::uint32_t offset, char first = 'B') {
    Bytes out = {static_cast<std::uint8_t>(first), 'M', 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
  };
  EXPECT_EQ(decode_clipboard_bmp_file(Bytes{'B', 'M', 0}).error(), "Truncated clipboard bitmap");
  EXPECT_EQ(decode_clipboard_bmp_file(file(138, 'X')).error(), "Invalid clipboard bitmap file header");
  // Pixels said to start inside the header.
  EXPECT_EQ(decode_clipboard_bmp_file(file(100)).error(), "Invalid clipboard bitmap file header");
  // The whole file is 14 + 128 = 142 bytes, so an offset of 200 points past its end. The valid
  // offset is 138, just after both headers.
  EXPECT_EQ(decode_clipboard_bmp_file(file(200)).error(), "Truncated clipboard bitmap pixel storage");
  EXPECT_TRUE(decode_clipboard_bmp_file(file(138)).ok());
}

// A PNG codec that ignores its input and returns what the test has set. `failure`, once set, is
// returned by both directions until it is reset, and `encoded_size` lets a test reach the size
// limit without a real image.
class CountingPng final : public ClipboardPngCodec {
 public:
  int decodes = 0;
  std::optional<std::string> failure;
  std::size_t encoded_size = 100;
  Result<std::vector<std::uint8_t>, std::string> encode(std::span<const std::uint32_t>, std::uint32_t,
                                                        std::uint32_t) override {
    if (failure) return fail(*failure);
    return std::vector<std::uint8_t>(encoded_size, 7);
  }
  Result<ClipboardImage, std::string> decode(std::span<const std::uint8_t>) override {
    // Counted before the failure is looked at, so a decode that fails counts too.
    ++decodes;
    if (failure) return fail(*failure);
    // Always 2 x 3 with six pixels, whatever the header said. Tests that expect success must
    // therefore pass a 2 x 3 header.
    return ClipboardImage{2, 3, std::vector<std::uint32_t>(6, 1)};
  }
};

// Writes the 8-byte signature, the IHDR length 13, its name and the two sides with the high byte
// first, so 4097 becomes 00 00 10 01. The resize then fills with zeros or cuts to `size`; the
// sides end at byte 24, so a smaller size would lose them.
Bytes png_start(std::uint32_t width, std::uint32_t height, std::size_t size = 45) {
  Bytes out = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t side : {width, height})
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(side >> (8 * i)));
  out.resize(size, 0);
  return out;
}

TEST(ClipboardCodec, PngHeaderChecksRunBeforeTheReader) {
  struct Case {
    const char* name;
    Bytes data;
    const char* message;
  };
  Bytes long_ihdr = png_start(2, 3);
  // Byte 11 is the low byte of the IHDR length, which is stored high byte first.
  long_ihdr[11] = 14;
  Bytes wrong_signature = png_start(2, 3);
  wrong_signature[1] = 'Q';
  const std::vector<Case> cases = {
      {"no bytes", {}, "Truncated clipboard PNG header"},
      {"32 bytes", png_start(2, 3, 32), "Truncated clipboard PNG header"},
      {"another signature", wrong_signature, "Invalid clipboard PNG header"},
      {"an IHDR of 14 bytes", long_ihdr, "Invalid clipboard PNG header"},
      {"width 0", png_start(0, 3), "Clipboard dimensions must be between 1 and 4096 pixels"},
      {"height 4097", png_start(2, 4097), "Clipboard dimensions must be between 1 and 4096 pixels"},
  };
  for (const Case& c : cases) {
    // A new codec for each case, so a count of 0 proves that this case's data never reached the
    // reader.
    CountingPng codec;
    auto read = decode_clipboard_png(codec, c.data);
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error(), c.message) << c.name;
    EXPECT_EQ(codec.decodes, 0) << c.name;
  }
  CountingPng codec;
  Bytes huge = png_start(2, 3, clipboard_data_limit + 1);
  EXPECT_EQ(decode_clipboard_png(codec, huge).error(), "Clipboard PNG exceeds the encoded size limit");

  // 33 bytes is the shortest data accepted: the signature and a complete IHDR chunk, 8 + 4 + 4 +
  // 13 + 4.
  auto read = decode_clipboard_png(codec, png_start(2, 3, 33));
  ASSERT_TRUE(read.ok()) << read.error();
  // The same codec was given the oversized data just before, so a count of 1 also proves that the
  // size limit is checked before the reader runs.
  EXPECT_EQ(codec.decodes, 1);
  codec.failure = "IDAT: invalid distance too far back";
  EXPECT_EQ(decode_clipboard_png(codec, png_start(2, 3)).error(), "IDAT: invalid distance too far back");
  // A reader that disagrees with IHDR is not believed.
  codec.failure.reset();
  // The header says 3 x 2 and the codec returns 2 x 3. Both have six pixels, so only comparing the
  // sides can tell them apart.
  EXPECT_EQ(decode_clipboard_png(codec, png_start(3, 2)).error(), "Invalid clipboard pixel storage");
}

TEST(ClipboardCodec, PublicationChecksAndTheEncodedSizeLimit) {
  const std::vector<std::uint32_t> six(6, 0);
  struct Case {
    const char* name;
    std::size_t pixels;
    std::uint64_t width;
    std::uint64_t height;
    std::size_t origin;
    const char* message;
  };
  // The rows also fix the order of the checks: the origin record, then the dimensions, then the
  // pixel count. Width 0 comes with 0 pixels, so the count agrees with 0 x 3 and only the range
  // check can refuse it.
  const Case cases[] = {
      {"a 1,025-byte origin record", 6, 2, 3, 1025, "Clipboard origin metadata exceeds 1 KiB"},
      {"the record is checked first", 6, 0, 3, 1025, "Clipboard origin metadata exceeds 1 KiB"},
      {"a 1,024-byte record", 6, 2, 3, 1024, nullptr},
      {"width 0", 0, 0, 3, 10, "Clipboard dimensions must be between 1 and 4096 pixels"},
      {"width 4097", 6, 4097, 3, 10, "Clipboard dimensions must be between 1 and 4096 pixels"},
      {"height 4097", 6, 1, 4097, 10, "Clipboard dimensions must be between 1 and 4096 pixels"},
      {"one pixel short", 5, 2, 3, 10, "Invalid clipboard pixel storage"},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> pixels(c.pixels, 0);
    const std::string origin(c.origin, 'x');
    auto checked = check_clipboard_publication(pixels, c.width, c.height, origin);
    if (c.message == nullptr) {
      EXPECT_TRUE(checked.ok()) << c.name;
    } else {
      ASSERT_FALSE(checked.ok()) << c.name;
      EXPECT_EQ(checked.error(), c.message) << c.name;
    }
  }
  CountingPng codec;
  codec.encoded_size = clipboard_data_limit;
  EXPECT_TRUE(encode_clipboard_png(codec, six, 2, 3).ok());
  codec.encoded_size = clipboard_data_limit + 1;
  EXPECT_EQ(encode_clipboard_png(codec, six, 2, 3).error(), "Clipboard PNG exceeds the encoded size limit");
  // The encoded size is still over the limit, yet the codec's own message comes back, because a
  // failed encode has no bytes to measure.
  codec.failure = "out of memory";
  EXPECT_EQ(encode_clipboard_png(codec, six, 2, 3).error(), "out of memory");
}

TEST(ClipboardCodec, ChannelMasks) {
  struct Case {
    std::uint32_t r, g, b, a;
    std::uint16_t bits;
    bool valid;
  };
  // Alpha may be 0, meaning no alpha channel, but a zero colour mask is invalid. A mask must be
  // one unbroken run of bits, share none with the others and fit the depth: 0xFF01 has a gap, and
  // 0x10000 is bit 16, one past a 16-bit pixel. Single-bit channels in any order are valid.
  const Case cases[] = {
      {0xFF0000, 0xFF00, 0xFF, 0xFF000000, 32, true},  {0xFF0000, 0xFF00, 0xFF, 0, 32, true},
      {0x7C00, 0x3E0, 0x1F, 0, 16, true},              {0xF800, 0x7E0, 0x1F, 0, 16, true},
      {0x7C00, 0x3E0, 0x1F, 0x8000, 16, true},         {0x7C00, 0x3E0, 0x1F, 0x10000, 16, false},
      {0, 0xFF00, 0xFF, 0, 32, false},                 {0xFF0000, 0, 0xFF, 0, 32, false},
      {0xFF0000, 0xFF00, 0, 0, 32, false},             {0xFF0000, 0xFF01, 0xFF, 0, 32, false},
      {0xFF0000, 0xF0F00, 0xF, 0, 32, false},          {0xFF0000, 0xFF00, 0xFF, 0x80000001, 32, false},
      {0x80000000, 0x1, 0x2, 0, 32, true},             {0xFF0000, 0xFF00, 0xFF, 0xFF800000, 32, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(channel_masks_valid(c.r, c.g, c.b, c.a, c.bits), c.valid)
        << std::hex << c.r << " " << c.g << " " << c.b << " " << c.a << " at " << std::dec << c.bits;
}

}  // namespace
}  // namespace tavelu::windowing
