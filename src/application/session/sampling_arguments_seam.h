#pragma once
// FIXME: stands in for the fill and sampling options' reader of a request's
// reference layer until those land; then the native step calls theirs.

#include <cstdint>
#include <optional>

#include "common/action_error.h"
#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// The layer index of the reference a request names with "sample_layer_id",
// none without one. Refuses it together with "sample_merged": true, an id
// that is not a whole number 1..4294967295, and a layer the document lacks
// (or, with `reference_may_not_be_active`, the active layer).
Result<std::optional<std::uint64_t>, ActionError> read_sampling_arguments(const PaintingSession& session,
                                                                        const json::Value& arguments,
                                                                        bool reference_may_not_be_active);

}  // namespace tavelu::application
