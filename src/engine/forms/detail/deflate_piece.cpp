#include "engine/forms/detail/deflate_piece.h"

#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <memory>

namespace tavelu::engine::forms_detail {
namespace {

// A thread's compressor, and the inflater that walks its blocks; made once
// per thread, since a level 1 compressor is some hundreds of KiB.
struct Tools {
  Tools() {
    deflater = libdeflate_alloc_compressor(1);
    walker_ready = inflateInit2(&walker, -15) == Z_OK;
  }
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;
  ~Tools() {
    if (deflater != nullptr) libdeflate_free_compressor(deflater);
    if (walker_ready) inflateEnd(&walker);
  }

  libdeflate_compressor* deflater = nullptr;
  // zlib's state points back at this very z_stream: it never moves.
  z_stream walker{};
  bool walker_ready = false;
  // The walk's output, thrown away.
  std::array<std::uint8_t, 65536> scratch{};
  // The compressor's output, before it is copied out at its size.
  std::vector<std::uint8_t> made;
};

Tools& tools() {
  thread_local const std::unique_ptr<Tools> made = std::make_unique<Tools>();
  return *made;
}

// Walks a whole stream block by block with zlib, clearing the final-block
// bit of the block that has it, and ends it instead with an empty stored
// block. zlib reports each block's end and the unused bits of the last byte
// it took; a header bit it took already keeps its old value inside zlib,
// which only tells the walk where the stream ends.
bool end_with_stored_block(Tools& t, std::vector<std::uint8_t>& out) {
  if (!t.walker_ready || out.empty() || inflateReset(&t.walker) != Z_OK) return false;
  z_stream& z = t.walker;
  z.next_in = out.data();
  z.avail_in = static_cast<uInt>(out.size());
  bool last = (out[0] & 1) != 0;
  out[0] = static_cast<std::uint8_t>(out[0] & ~1u);
  for (;;) {
    z.next_out = t.scratch.data();
    z.avail_out = static_cast<uInt>(t.scratch.size());
    if (inflate(&z, Z_BLOCK) != Z_OK) return false;
    // Without the flag the scratch filled inside a block.
    if ((z.data_type & 128) == 0) continue;
    if (last) break;
    // The next block's header starts in the last byte taken, or in the next.
    const unsigned unused = static_cast<unsigned>(z.data_type & 7);
    std::uint8_t* holder = nullptr;
    unsigned bit = 1;
    if (unused != 0) {
      holder = out.data() + (out.size() - z.avail_in - 1);
      bit = 0x100u >> unused;
    } else {
      if (z.avail_in == 0) return false;
      holder = out.data() + (out.size() - z.avail_in);
    }
    last = (*holder & bit) != 0;
    *holder = static_cast<std::uint8_t>(*holder & ~bit);
  }
  if (z.avail_in != 0) return false;
  const unsigned unused = static_cast<unsigned>(z.data_type & 7);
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
  return last || end_with_stored_block(t, out);
}

}  // namespace tavelu::engine::forms_detail
