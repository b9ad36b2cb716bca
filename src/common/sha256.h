#pragma once
// SHA-256 of a byte string (OpenSSL's libcrypto underneath).

#include <array>
#include <cstdint>
#include <span>

namespace tavelu {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);

}  // namespace tavelu
