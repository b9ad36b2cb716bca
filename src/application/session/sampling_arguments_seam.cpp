/*
 * Turns the optional "sample_layer_id" of a request into a layer index, checking its form first
 * and then resolving it against the session's document.
 */
#include "application/session/sampling_arguments_seam.h"

#include <cmath>

#include "application/session/painting_session.h"
#include "engine/document/host_pixel_edits.h"

namespace tavelu::application {

Result<std::optional<std::uint64_t>, ActionError> read_sampling_arguments(const PaintingSession& session,
                                                                        const json::Value& arguments,
                                                                        bool reference_may_not_be_active) {
  // Arguments that are not an object name no reference and are not refused here.
  if (!arguments.is_object()) return std::optional<std::uint64_t>();
  const auto reference = arguments.find("sample_layer_id");
  if (reference == arguments.end()) return std::optional<std::uint64_t>();
  const auto merged = arguments.find("sample_merged");
  // A "sample_merged" that is false or not a boolean does not conflict with the reference.
  if (merged != arguments.end() && merged->is_boolean() && merged->get<bool>())
    return fail(invalid_arguments_error("Choose either Sample Merged or a line art layer."));
  // A value that is not a number becomes 0 and fails the range test below.
  const double id = reference->is_number() ? reference->get<double>() : 0.0;
  // 2.5 is refused because its truncation is 2. Checking the range first also keeps the cast to an
  // integer well defined.
  if (!std::isfinite(id) || id != std::trunc(id) || id < 1.0 || id > 4294967295.0)
    return fail(invalid_arguments_error("Invalid reference layer ID"));
  auto resolved = engine::resolve_reference_layer(session.document, static_cast<std::uint64_t>(id),
                                                  reference_may_not_be_active);
  if (!resolved.ok()) return fail(std::move(resolved).error());
  return std::optional<std::uint64_t>(resolved.value());
}

}  // namespace tavelu::application
