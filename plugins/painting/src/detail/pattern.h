// Tip mip chains and texture tiles: immutable once built, shared between a
// tool state, its contacts and previews by atomic reference counts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace tavelu::painting::detail {

inline constexpr uint32_t kTipSide = 64;
inline constexpr uint32_t kTipBytes = 4096;
inline constexpr uint32_t kMipChainBytes = 5461;

// Byte offset of the level of side 64, 32, ..., 1 in a chain.
constexpr uint32_t mip_level_offset(uint32_t side) {
  uint32_t offset = 0;
  for (uint32_t larger = kTipSide; larger > side; larger /= 2) offset += larger * larger;
  return offset;
}

struct TipMipChain {
  std::array<uint8_t, kMipChainBytes> bytes{};
};

struct TextureTile {
  std::array<uint8_t, kTipBytes> texels{};
  uint32_t kind = 0;
  uint32_t scale = 1;
  float depth = 1.0f;

  uint8_t texel(uint32_t px, uint32_t py) const {
    return texels[((py / scale) % kTipSide) * kTipSide + (px / scale) % kTipSide];
  }
};

using TipMipChainRef = std::shared_ptr<const TipMipChain>;
using TextureTileRef = std::shared_ptr<const TextureTile>;

struct PatternInputs {
  const uint8_t* bitmap = nullptr;
  uint64_t bitmap_length = 0;
  uint32_t texture_kind = 0;
  uint32_t texture_scale = 1;
  float texture_depth = 1.0f;
};

struct Patterns {
  TipMipChainRef tip;
  TextureTileRef texture;
};

// Builds the chain and tile for the inputs, reusing the current ones when
// they match. False on refused inputs; nothing of the current ones changes.
bool build_patterns(const PatternInputs& inputs, const TipMipChainRef& current_tip,
                    const TextureTileRef& current_texture, Patterns& out);

// Level 64 is the bitmap; each next texel averages a 2 x 2 block.
void build_mip_chain(const uint8_t* bitmap, TipMipChain& chain);

void generate_texture(uint32_t kind, float depth, std::array<uint8_t, kTipBytes>& texels);

// Bilinear, clamped sample of the level of side `side` at (nx, ny) in -1..1.
float sample_tip_level(const TipMipChain& chain, uint32_t side, float nx, float ny);

}  // namespace tavelu::painting::detail
