/*
 * Reads the members of a request without trusting their types: a missing or unsuitable member
 * becomes an empty optional, and the matching functions build on that.
 */
#include "desktop/requests/request_fields.h"

namespace tavelu::desktop {

std::optional<std::string_view> request_id_of(const json::Value& request) {
  if (!request.is_object()) return std::nullopt;
  const auto id = request.find("id");
  if (id == request.end() || !id->is_string()) return std::nullopt;
  const std::string& text = id->get_ref<const std::string&>();
  if (text.size() < shortest_request_id || text.size() > longest_request_id) return std::nullopt;
  // The view points into the request's own string, so the request must outlive it.
  return std::string_view(text);
}

std::optional<std::uint64_t> unsigned_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  if (found->is_number_unsigned()) return found->get<std::uint64_t>();
  // An integer held as signed counts when it is not negative: 7 is returned, -1 gives none.
  if (found->is_number_integer() && found->get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(found->get<std::int64_t>());
  return std::nullopt;
}

bool request_matches_document(const json::Value& request, std::uint64_t identity) {
  // An empty optional equals no number, so a missing member fails to match even an identity of 0.
  return unsigned_member(request, "document_identity") == identity;
}

bool request_matches_revision(const json::Value& request, std::uint64_t revision) {
  return unsigned_member(request, "revision") == revision;
}

bool request_allows_document(const json::Value& request, std::uint64_t identity, std::uint64_t revision) {
  // A member that is present but malformed also refuses the request.
  if (request.contains("document_identity") && !request_matches_document(request, identity)) return false;
  if (request.contains("revision") && !request_matches_revision(request, revision)) return false;
  return true;
}

}  // namespace tavelu::desktop
