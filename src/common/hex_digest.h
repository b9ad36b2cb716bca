#pragma once
// Lower-case hexadecimal text of bytes: 32-byte digests (state and chain
// hashes, library tokens) and packed byte blocks.

#include <cstdint>
#include <span>
#include <string>

namespace tavelu {

// Two lower-case hexadecimal digits per byte, high nibble first.
std::string lower_hex_string(std::span<const std::uint8_t> bytes);

// 64 lower-case hexadecimal digits.
std::string hex_digest_string(std::span<const std::uint8_t, 32> digest);

}  // namespace tavelu
