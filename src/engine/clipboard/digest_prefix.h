#pragma once
// The text that opens every session clipboard digest. Origin records carry
// that digest between programs, so every build must use the same bytes;
// never change it.

#include <string_view>

namespace tavelu::engine {

inline constexpr std::string_view session_clipboard_digest_prefix = "TaVeLu session clipboard v1";

}  // namespace tavelu::engine
