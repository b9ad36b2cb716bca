/*
 * Lets a request proceed only if the session is still at the revision its arguments name, and lets
 * requests that name none through unchecked.
 */
#include "application/pipelines/expected_revision.h"

#include <string>

#include "application/session/painting_session.h"

namespace tavelu::application {

Status check_expected_revision(const PaintingSession& session, const json::Value& args) {
  if (!args.is_object()) return {};
  const auto found = args.find("expected_revision");
  if (found == args.end()) return {};
  // A JSON integer can be held as signed or unsigned: 5 passes in both forms, while -1 and 3.0 are
  // refused before the unsigned read below.
  const bool u64 = found->is_number_unsigned() || (found->is_number_integer() && found->get<std::int64_t>() >= 0);
  if (!u64) return fail(new_action_error("invalid_arguments", "expected_revision must be a u64 integer"));
  if (found->get<std::uint64_t>() != session.revision)
    return fail(make_action_error("revision_conflict", "Current revision is " + std::to_string(session.revision)));
  return {};
}

}  // namespace tavelu::application
