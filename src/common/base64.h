#pragma once
// Base64 text for binary payloads carried inside JSON.

#include <cstdint>
#include <span>
#include <string>

namespace tavelu {

// Standard alphabet with "=" padding, no line breaks; empty input gives "".
std::string encode_base64(std::span<const std::uint8_t> bytes);

}  // namespace tavelu
