#pragma once
// The guard of requests that carry the revision they expect inside their
// arguments (pipelines and workflow runs): checked once, before anything else.

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// Nothing without "expected_revision"; "invalid_arguments" when it is not an
// integer of 0..2^64-1 (3.0 included); "revision_conflict" when it differs
// from the session's revision.
Status check_expected_revision(const PaintingSession& session, const json::Value& args);

}  // namespace tavelu::application
