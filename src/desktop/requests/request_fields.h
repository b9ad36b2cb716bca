#pragma once
// The members of a presentation request as the handler reads them: its id
// (only 5 to 25 bytes are looked at), and the document identity and
// revision it was made for, each a non-negative integer.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::desktop {

inline constexpr std::size_t shortest_request_id = 5;
inline constexpr std::size_t longest_request_id = 25;

// The request's id, or none for anything the handler drops unread.
std::optional<std::string_view> request_id_of(const json::Value& request);

// A member that is a non-negative JSON integer.
std::optional<std::uint64_t> unsigned_member(const json::Value& object, std::string_view key);

// "document_identity" / "revision" present and equal.
bool request_matches_document(const json::Value& request, std::uint64_t identity);
bool request_matches_revision(const json::Value& request, std::uint64_t revision);
// Compared only when present.
bool request_allows_document(const json::Value& request, std::uint64_t identity, std::uint64_t revision);

}  // namespace tavelu::desktop
