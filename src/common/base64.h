#pragma once
// Base64 text for binary payloads carried inside JSON.

#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelu {

// Standard alphabet with "=" padding, no line breaks; empty input gives "".
std::string encode_base64(std::span<const std::uint8_t> bytes);

// The bytes of the one text encode_base64 gives for them: standard alphabet,
// groups of four, padding only in the last group and the bits it leaves
// unused zero, at most `max_length` characters. Nothing for any other text
// (whitespace and the URL-safe letters included); each caller has its own
// message. The output is reserved whole before decoding.
std::optional<std::vector<std::uint8_t>> decode_canonical_base64(std::string_view text, std::size_t max_length);

}  // namespace tavelu
