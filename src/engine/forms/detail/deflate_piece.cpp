#include "engine/forms/detail/deflate_piece.h"

#include <libdeflate.h>

#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace tavelu::engine::forms_detail {
namespace {

// A thread's compressor, made once per thread, since a level 1 compressor
// is some hundreds of KiB.
struct Tools {
  Tools() { deflater = libdeflate_alloc_compressor(1); }
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;
  ~Tools() {
    if (deflater != nullptr) libdeflate_free_compressor(deflater);
  }

  libdeflate_compressor* deflater = nullptr;
  // The compressor's output, before it is copied out at its size.
  std::vector<std::uint8_t> made;
};

Tools& tools() {
  thread_local const std::unique_ptr<Tools> made = std::make_unique<Tools>();
  return *made;
}

// ---- Finding the blocks of a stream ----------------------------------------------
//
// Where each block of a stream starts is known only once the block before
// it is decoded. Decoding a stream in full writes every byte it stands for;
// the walk below only reads the codes, without writing what they mean,
// which is what makes it several times cheaper than inflating.

// Bits of a byte buffer, lowest bit of each byte first.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes), end_(std::uint64_t{bytes.size()} * 8) {}

  std::uint64_t position() const { return position_; }
  // Past the end of the buffer: the stream ended before its last block.
  bool overrun() const { return position_ > end_; }
  // The next `count` bits (at most 56); bits past the end read as 0.
  std::uint64_t peek(unsigned count) const {
    const std::uint64_t byte = position_ >> 3;
    std::uint64_t word = 0;
    if (byte + 8 <= bytes_.size()) {
      std::memcpy(&word, bytes_.data() + byte, 8);
    } else {
      for (std::uint64_t i = byte; i < bytes_.size(); ++i) word |= std::uint64_t{bytes_[i]} << (8 * (i - byte));
    }
    return (word >> (position_ & 7)) & ((std::uint64_t{1} << count) - 1);
  }
  void skip(std::uint64_t count) { position_ += count; }
  std::uint64_t take(unsigned count) {
    const std::uint64_t value = peek(count);
    position_ += count;
    return value;
  }
  void align() { position_ = (position_ + 7) & ~std::uint64_t{7}; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t end_;
  std::uint64_t position_ = 0;
};

constexpr unsigned kMaxCodeBits = 15;
// Codes up to this length are looked up at once; longer ones, rare, code bit by code bit.
constexpr unsigned kTableBits = 10;

// A canonical prefix code: a table of the next kTableBits bits (symbol << 4
// | code length, or 0 for a longer code), and the symbols in code order with
// the count of codes of each length for the longer ones.
struct Code {
  std::array<std::uint16_t, 1u << kTableBits> table{};
  std::array<std::uint16_t, kMaxCodeBits + 1> count{};
  std::array<std::uint16_t, 288> symbols{};
};

unsigned reversed(unsigned code, unsigned bits) {
  unsigned out = 0;
  for (unsigned i = 0; i < bits; ++i) out |= ((code >> i) & 1u) << (bits - 1 - i);
  return out;
}

// False for lengths that no prefix code has (more codes of a length than
// room for them).
bool build_code(Code& code, const std::uint8_t* lengths, unsigned n) {
  code.count.fill(0);
  for (unsigned s = 0; s < n; ++s) ++code.count[lengths[s]];
  code.count[0] = 0;
  int left = 1;
  for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
    left = 2 * left - code.count[bits];
    if (left < 0) return false;
  }
  std::array<std::uint16_t, kMaxCodeBits + 2> offset{};
  for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) offset[bits + 1] = offset[bits] + code.count[bits];
  std::array<unsigned, kMaxCodeBits + 1> next{};
  unsigned value = 0;
  for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
    value = (value + code.count[bits - 1]) << 1;
    next[bits] = value;
  }
  code.table.fill(0);
  for (unsigned s = 0; s < n; ++s) {
    const unsigned bits = lengths[s];
    if (bits == 0) continue;
    code.symbols[offset[bits]++] = static_cast<std::uint16_t>(s);
    const unsigned assigned = next[bits]++;
    if (bits > kTableBits) continue;
    const auto entry = static_cast<std::uint16_t>(s << 4 | bits);
    for (unsigned i = reversed(assigned, bits); i < (1u << kTableBits); i += 1u << bits) code.table[i] = entry;
  }
  return true;
}

// The next symbol, or -1 when the bits are no code.
int decode(BitReader& in, const Code& code) {
  const std::uint16_t entry = code.table[in.peek(kTableBits)];
  if (entry != 0) {
    in.skip(entry & 15u);
    return entry >> 4;
  }
  // One code bit at a time, first bit highest, as the codes are assigned.
  int value = 0;
  int first = 0;
  int index = 0;
  for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
    value |= static_cast<int>(in.take(1));
    const int count = code.count[bits];
    if (value - count < first) return code.symbols[static_cast<std::size_t>(index + (value - first))];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

struct Codes {
  Code literals;
  Code distances;
};

const Codes& fixed_codes() {
  static const Codes codes = [] {
    Codes made;
    std::array<std::uint8_t, 288> lengths{};
    for (unsigned s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    build_code(made.literals, lengths.data(), 288);
    std::array<std::uint8_t, 30> distances{};
    distances.fill(5);
    build_code(made.distances, distances.data(), 30);
    return made;
  }();
  return codes;
}

// The code lengths of a dynamic block's header, and its two codes.
bool read_dynamic_codes(BitReader& in, Codes& codes) {
  const unsigned literals = static_cast<unsigned>(in.take(5)) + 257;
  const unsigned distances = static_cast<unsigned>(in.take(5)) + 1;
  const unsigned length_codes = static_cast<unsigned>(in.take(4)) + 4;
  if (literals > 286 || distances > 30) return false;
  static constexpr std::array<std::uint8_t, 19> order{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::array<std::uint8_t, 19> length_lengths{};
  for (unsigned i = 0; i < length_codes; ++i) length_lengths[order[i]] = static_cast<std::uint8_t>(in.take(3));
  Code lengths_code;
  if (!build_code(lengths_code, length_lengths.data(), 19)) return false;
  std::array<std::uint8_t, 286 + 30> lengths{};
  for (unsigned i = 0; i < literals + distances;) {
    const int symbol = decode(in, lengths_code);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t repeated = 0;
    unsigned times = 0;
    if (symbol == 16) {
      if (i == 0) return false;
      repeated = lengths[i - 1];
      times = 3 + static_cast<unsigned>(in.take(2));
    } else if (symbol == 17) {
      times = 3 + static_cast<unsigned>(in.take(3));
    } else {
      times = 11 + static_cast<unsigned>(in.take(7));
    }
    if (i + times > literals + distances) return false;
    while (times-- > 0) lengths[i++] = repeated;
  }
  if (in.overrun() || lengths[256] == 0) return false;
  return build_code(codes.literals, lengths.data(), literals) &&
         build_code(codes.distances, lengths.data() + literals, distances);
}

// The bits of a compressed block's codes, kept in a 64-bit buffer topped up
// eight bytes at a time, so that a length and its distance decode from one
// refill. Bytes past the end read as 0 and count, so an overrun shows.
class CodeBits {
 public:
  CodeBits(std::span<const std::uint8_t> bytes, std::uint64_t position)
      : begin_(bytes.data()), next_(bytes.data() + (position >> 3)), end_(bytes.data() + bytes.size()) {
    refill();
    drop(static_cast<unsigned>(position & 7));
  }

  // At least 56 bits in the buffer afterwards.
  void refill() {
    if (end_ - next_ >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, next_, 8);
      buffer_ |= word << count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {
      buffer_ |= std::uint64_t{next_ < end_ ? *next_ : std::uint8_t{0}} << count_;
      if (next_ < end_) {
        ++next_;
      } else {
        ++past_end_;
      }
      count_ += 8;
    }
  }
  std::uint64_t buffer() const { return buffer_; }
  void drop(unsigned bits) {
    buffer_ >>= bits;
    count_ -= bits;
  }
  std::uint64_t position() const { return (static_cast<std::uint64_t>(next_ - begin_) + past_end_) * 8 - count_; }
  bool overrun() const { return position() > static_cast<std::uint64_t>(end_ - begin_) * 8; }
  // Surely past the end: more zero bytes read in than a refill's look-ahead.
  bool far_past_end() const { return past_end_ > 8; }

 private:
  const std::uint8_t* begin_;
  const std::uint8_t* next_;
  const std::uint8_t* end_;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;
  std::uint64_t past_end_ = 0;
};

// The next symbol from at least 15 buffered bits, or -1 when they are no code.
int decode(CodeBits& in, const Code& code) {
  const std::uint64_t bits = in.buffer();
  const std::uint16_t entry = code.table[bits & ((1u << kTableBits) - 1)];
  if (entry != 0) {
    in.drop(entry & 15u);
    return entry >> 4;
  }
  int value = 0;
  int first = 0;
  int index = 0;
  for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
    value |= static_cast<int>((bits >> (length - 1)) & 1u);
    const int count = code.count[length];
    if (value - count < first) {
      in.drop(length);
      return code.symbols[static_cast<std::size_t>(index + (value - first))];
    }
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

// Reads a compressed block's codes up to its end code.
bool skip_compressed_block(BitReader& reader, const Codes& codes, std::span<const std::uint8_t> bytes) {
  CodeBits in(bytes, reader.position());
  for (;;) {
    in.refill();
    // Three codes of at most 15 bits fit in one refill.
    int symbol = decode(in, codes.literals);
    if (symbol >= 0 && symbol < 256) symbol = decode(in, codes.literals);
    if (symbol >= 0 && symbol < 256) symbol = decode(in, codes.literals);
    if (symbol < 256) {
      if (symbol < 0 || in.far_past_end()) return false;
      continue;
    }
    if (symbol == 256) break;
    if (symbol > 285) return false;
    // A length's extra bits, its distance code and their extra bits: 33 bits.
    in.refill();
    in.drop(kLengthExtra[static_cast<std::size_t>(symbol - 257)]);
    const int distance = decode(in, codes.distances);
    if (distance < 0 || distance > 29) return false;
    in.drop(kDistanceExtra[static_cast<std::size_t>(distance)]);
  }
  if (in.overrun()) return false;
  reader.skip(in.position() - reader.position());
  return true;
}

// Walks a whole stream block by block, clearing the final-block bit of the
// block that has it, and ends it instead with an empty stored block.
bool end_with_stored_block(std::vector<std::uint8_t>& out) {
  if (out.empty()) return false;
  BitReader in(out);
  Codes dynamic;
  for (;;) {
    const std::uint64_t header = in.position();
    if (header + 3 > std::uint64_t{out.size()} * 8) return false;
    const bool last = in.take(1) != 0;
    out[header >> 3] = static_cast<std::uint8_t>(out[header >> 3] & ~(1u << (header & 7)));
    const auto type = static_cast<unsigned>(in.take(2));
    if (type == 0) {
      in.align();
      const auto length = static_cast<std::uint32_t>(in.take(16));
      const auto complement = static_cast<std::uint32_t>(in.take(16));
      if ((length ^ 0xFFFFu) != complement) return false;
      in.skip(std::uint64_t{length} * 8);
      if (in.overrun()) return false;
    } else if (type == 1) {
      if (!skip_compressed_block(in, fixed_codes(), out)) return false;
    } else if (type == 2) {
      if (!read_dynamic_codes(in, dynamic) || !skip_compressed_block(in, dynamic, out)) return false;
    } else {
      return false;
    }
    if (last) break;
  }
  // The last block ends in the last byte.
  const std::uint64_t unused = std::uint64_t{out.size()} * 8 - in.position();
  if (in.overrun() || unused >= 8) return false;
  // The padding after the end of the last block is zero, and a stored
  // block's three header bits are zero: they go there when they fit.
  out.back() = static_cast<std::uint8_t>(out.back() & (0xFFu >> unused));
  if (unused < 3) out.push_back(0);
  out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
  return true;
}

}  // namespace

bool deflate_piece(std::string_view text, bool last, std::vector<std::uint8_t>& out) {
  Tools& t = tools();
  if (t.deflater == nullptr) return false;
  // Room for the stored block after the bound; the thread's own buffer,
  // so that no piece clears a fresh one.
  const std::size_t bound = libdeflate_deflate_compress_bound(t.deflater, text.size());
  if (t.made.size() < bound + 5) t.made.resize(bound + 5);
  const std::size_t made = libdeflate_deflate_compress(t.deflater, text.data(), text.size(), t.made.data(), bound);
  if (made == 0) return false;
  out.reserve(made + 5);
  out.assign(t.made.begin(), t.made.begin() + static_cast<std::ptrdiff_t>(made));
  return last || end_with_stored_block(out);
}

}  // namespace tavelu::engine::forms_detail
