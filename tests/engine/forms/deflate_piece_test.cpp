#include "engine/forms/detail/deflate_piece.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavelu::engine::forms_detail {
namespace {

// The piece as an inflater marks it: the compressor's own stream, each
// block's final bit cleared while zlib walks it block by block, then an
// empty stored block. Written apart from the walk under test.
std::vector<std::uint8_t> reference_piece(const std::string& text) {
  libdeflate_compressor* deflater = libdeflate_alloc_compressor(1);
  std::vector<std::uint8_t> out(libdeflate_deflate_compress_bound(deflater, text.size()));
  out.resize(libdeflate_deflate_compress(deflater, text.data(), text.size(), out.data(), out.size()));
  libdeflate_free_compressor(deflater);
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
  std::vector<std::uint8_t> scratch(1 << 16);
  z.next_in = out.data();
  z.avail_in = static_cast<uInt>(out.size());
  bool last = (out[0] & 1) != 0;
  out[0] = static_cast<std::uint8_t>(out[0] & ~1u);
  for (;;) {
    z.next_out = scratch.data();
    z.avail_out = static_cast<uInt>(scratch.size());
    if (inflate(&z, Z_BLOCK) != Z_OK) {
      ADD_FAILURE() << "the compressor's stream does not inflate";
      break;
    }
    if ((z.data_type & 128) == 0) continue;
    if (last) break;
    const unsigned unused = static_cast<unsigned>(z.data_type & 7);
    std::uint8_t* holder = unused != 0 ? out.data() + (out.size() - z.avail_in - 1) : out.data() + (out.size() - z.avail_in);
    const unsigned bit = unused != 0 ? 0x100u >> unused : 1u;
    last = (*holder & bit) != 0;
    *holder = static_cast<std::uint8_t>(*holder & ~bit);
  }
  const unsigned unused = static_cast<unsigned>(z.data_type & 7);
  inflateEnd(&z);
  out.back() = static_cast<std::uint8_t>(out.back() & (0xFFu >> unused));
  if (unused < 3) out.push_back(0);
  out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
  return out;
}

std::string inflated(const std::vector<std::uint8_t>& stream) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
  std::string text(1 << 22, '\0');
  z.next_in = stream.data();
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(text.data());
  z.avail_out = static_cast<uInt>(text.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  text.resize(text.size() - z.avail_out);
  inflateEnd(&z);
  return text;
}

std::string noise(std::size_t bytes, std::uint32_t seed, std::string_view alphabet) {
  std::string text(bytes, ' ');
  for (char& c : text) c = alphabet[((seed = seed * 1103515245u + 12345u) >> 16) % alphabet.size()];
  return text;
}

// Texts that the compressor writes as stored, fixed and dynamic blocks,
// one or many, with long and short codes.
struct PieceCase {
  const char* name;
  std::string text;
};

std::vector<PieceCase> piece_cases() {
  std::string skewed;
  // Symbol counts falling by halves give codes longer than ten bits.
  for (int s = 0; s < 40; ++s) skewed.append(std::size_t{1} << (s < 20 ? 20 - s : 1), static_cast<char>('0' + s));
  skewed = noise(skewed.size(), 9, skewed);
  std::string runs;
  for (int i = 0; i < 3000; ++i) runs += "{\"layer\":0,\"tile\":" + std::to_string(i) + ",\"block\":{\"pixels\":\"AAAA//8AAAAA\"}},";
  return {
      {"one byte", "x"},
      {"short text", "{\"sequence\":1,\"elapsed_ms\":7}"},
      {"noise of all bytes", noise(300000, 1, std::string_view("\x00\x01\x7f\x80\xfe\xff abcdefghijklmnop", 22))},
      {"base64 noise", noise(1 << 20, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")},
      {"few letters", noise(700000, 3, "AB/")},
      {"one letter", std::string(1 << 20, 'A')},
      {"long codes", skewed},
      {"repeated records", runs},
  };
}

TEST(DeflatePiece, EndsEachPieceAsTheInflatersWalkDoes) {
  for (const PieceCase& c : piece_cases()) {
    std::vector<std::uint8_t> piece;
    ASSERT_TRUE(deflate_piece(c.text, false, piece)) << c.name;
    EXPECT_TRUE(piece == reference_piece(c.text)) << c.name;
    // A piece followed by the last one inflates to both texts.
    std::vector<std::uint8_t> end;
    ASSERT_TRUE(deflate_piece("tail", true, end)) << c.name;
    piece.insert(piece.end(), end.begin(), end.end());
    EXPECT_TRUE(inflated(piece) == c.text + "tail") << c.name;
  }
}

}  // namespace
}  // namespace tavelu::engine::forms_detail
