#pragma once
// Text form of 32-byte digests (state and chain hashes, library tokens).

#include <cstdint>
#include <span>
#include <string>

namespace tavelu {

// 64 lower-case hexadecimal digits, high nibble first.
std::string hex_digest_string(std::span<const std::uint8_t, 32> digest);

}  // namespace tavelu
