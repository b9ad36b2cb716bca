#pragma once
// SHA-256 digests of byte strings (files written or read, as their answers
// report them).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavelu {

std::array<std::uint8_t, 32> sha256_digest(std::string_view bytes);
// 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace tavelu
