/*
 * Builds the tip mip chain and the procedural texture tile that an option record asks for, and
 * samples a chain level. build_patterns checks the inputs, then shares the current chain or tile
 * when it matches and otherwise builds a new one. New objects are filled while still mutable and
 * become const once stored in the result, so holders of the old ones see no change.
 */
#include "detail/pattern.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tavelu/support/checks.h"

namespace tavelu::painting::detail {

void build_mip_chain(const uint8_t* bitmap, TipMipChain& chain) {
  std::memcpy(chain.bytes.data(), bitmap, kTipBytes);
  // Each level reads the one above it, so the sides must run downwards. Side 32 starts at byte
  // 4096 and side 16 at 5120; side 1 takes the last byte, 5460.
  for (uint32_t side = kTipSide / 2; side >= 1; side /= 2) {
    const uint8_t* above = chain.bytes.data() + mip_level_offset(side * 2);
    uint8_t* level = chain.bytes.data() + mip_level_offset(side);
    const uint32_t above_side = side * 2;
    for (uint32_t y = 0; y < side; ++y) {
      for (uint32_t x = 0; x < side; ++x) {
        const uint8_t* block = above + (2 * y) * above_side + 2 * x;
        const uint32_t sum = uint32_t{block[0]} + block[1] + block[above_side] + block[above_side + 1];
        // Rounds to nearest with halves up: a sum of 2 gives 1, a sum of 1 gives 0, and the
        // largest, 1020, gives 255.
        level[y * side + x] = static_cast<uint8_t>((sum + 2) >> 2);
      }
    }
  }
}

namespace {

uint8_t pattern_byte(uint32_t kind, uint32_t index) {
  const uint32_t x = index % 64;
  const uint32_t y = index / 64;
  switch (kind) {
    case 1: {
      // The + 1 keeps index 0 from hashing to 0. The products wrap modulo 2^32, so the pattern is
      // the same on every run.
      const uint32_t d = (index + 1) * 0x9E3779B9u;
      const uint32_t e = (d ^ (d >> 16)) * 0x85EBCA6Bu;
      // Values are either 0, for 42 of 256 parts of the hash range, or 42 to 255.
      return e < 0x2A000000u ? 0 : static_cast<uint8_t>(e >> 24);
    }
    case 2: {
      static constexpr uint8_t table[4] = {0, 164, 255, 202};
      // 4 x 4 blocks alternate like a chessboard: one kind shades by column, the other by row, as
      // in a weave. At x = 5, y = 2 the block shades by row and gives 255.
      if ((((x ^ y) >> 2) & 1u) == 0) return (y % 4 == 0) ? 44 : table[x % 4];
      return (x % 4 == 0) ? 44 : table[y % 4];
    }
    default: {
      // A dot repeated every 8 texels and centred on texel (3, 3): offset (2, 1) gives 5 and is
      // inside, (2, 2) gives 8 and is outside.
      const int dx = static_cast<int>(x % 8) - 3;
      const int dy = static_cast<int>(y % 8) - 3;
      return dx * dx + dy * dy < 7 ? 255 : 0;
    }
  }
}

}  // namespace

void generate_texture(uint32_t kind, float depth, std::array<uint8_t, kTipBytes>& texels) {
  for (uint32_t i = 0; i < kTipBytes; ++i) {
    const float b = static_cast<float>(pattern_byte(kind, i));
    // Depth fades the pattern towards 255: a byte of 55 gives 155 at depth 0.5 and stays 55 at
    // depth 1.
    const float value = std::round(255.0f - (255.0f - b) * depth);
    texels[i] = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
  }
}

bool build_patterns(const PatternInputs& inputs, const TipMipChainRef& current_tip,
                    const TextureTileRef& current_texture, Patterns& out) {
  if (inputs.texture_kind >= 4) return false;
  if (inputs.texture_scale < 1 || inputs.texture_scale > 8) return false;
  if (!(inputs.texture_depth >= 0.0f && inputs.texture_depth <= 1.0f)) return false;

  Patterns result;
  // A bitmap needs both a pointer and exactly 4096 bytes; a null pointer with length 0 means no
  // tip, and any other pairing is refused.
  if (inputs.bitmap != nullptr && inputs.bitmap_length == kTipBytes) {
    if (!support::byte_range(inputs.bitmap, kTipBytes)) return false;
    // The first level sits unchanged at the start of the chain, so comparing it alone decides
    // whether the whole chain can be shared.
    if (current_tip && std::memcmp(current_tip->bytes.data(), inputs.bitmap, kTipBytes) == 0) {
      result.tip = current_tip;
    } else {
      const bool all_zero = std::all_of(inputs.bitmap, inputs.bitmap + kTipBytes,
                                        [](uint8_t v) { return v == 0; });
      if (all_zero) return false;
      auto chain = std::make_shared<TipMipChain>();
      build_mip_chain(inputs.bitmap, *chain);
      result.tip = std::move(chain);
    }
  } else if (inputs.bitmap != nullptr || inputs.bitmap_length != 0) {
    return false;
  }

  // Depth 0 would make every texel 255, so it yields no tile, just as kind 0 does.
  if (inputs.texture_kind != 0 && inputs.texture_depth != 0.0f) {
    if (current_texture && current_texture->kind == inputs.texture_kind &&
        current_texture->scale == inputs.texture_scale &&
        current_texture->depth == inputs.texture_depth) {
      result.texture = current_texture;
    } else {
      auto tile = std::make_shared<TextureTile>();
      tile->kind = inputs.texture_kind;
      tile->scale = inputs.texture_scale;
      tile->depth = inputs.texture_depth;
      generate_texture(inputs.texture_kind, inputs.texture_depth, tile->texels);
      result.texture = std::move(tile);
    }
  }
  out = std::move(result);
  return true;
}

// The result stays on the 0 to 255 scale. On side 4, nx = 0 gives px = 1.5, halfway between texels
// 1 and 2; nx = -1 gives -0.5, which clamps to texel 0.
float sample_tip_level(const TipMipChain& chain, uint32_t side, float nx, float ny) {
  const float top = static_cast<float>(side - 1);
  const float half = static_cast<float>(side) / 2.0f;
  float px = (nx + 1.0f) * half - 0.5f;
  float py = (ny + 1.0f) * half - 0.5f;
  // NaN reads as the first texel rather than an index out of range.
  px = px > 0.0f ? std::min(px, top) : 0.0f;
  py = py > 0.0f ? std::min(py, top) : 0.0f;
  const uint32_t x0 = static_cast<uint32_t>(std::floor(px));
  const uint32_t y0 = static_cast<uint32_t>(std::floor(py));
  // At the last texel, and on side 1, the neighbour is the texel itself, so nothing past the row
  // or level is read.
  const uint32_t x1 = std::min(x0 + 1, side - 1);
  const uint32_t y1 = std::min(y0 + 1, side - 1);
  const float fx = px - static_cast<float>(x0);
  const float fy = py - static_cast<float>(y0);
  const uint8_t* level = chain.bytes.data() + mip_level_offset(side);
  const float a = level[y0 * side + x0];
  const float b = level[y0 * side + x1];
  const float c = level[y1 * side + x0];
  const float d = level[y1 * side + x1];
  const float upper = a + (b - a) * fx;
  const float lower = c + (d - c) * fx;
  return upper + (lower - upper) * fy;
}

}  // namespace tavelu::painting::detail
