#pragma once
// One piece of a longer raw DEFLATE stream, compressed alone (libdeflate,
// level 1) so that pieces compress on any thread in any order and join by
// plain concatenation: a piece that others follow has its final-block bit
// cleared and ends on a byte with an empty stored block (00 00 FF FF); the
// last piece ends the stream.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tavelu::engine::forms_detail {

// Replaces `out` with the piece's bytes; false when a compressor failed.
bool deflate_piece(std::string_view text, bool last, std::vector<std::uint8_t>& out);

}  // namespace tavelu::engine::forms_detail
