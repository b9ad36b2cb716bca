#pragma once
// The one record every Liquify entry point speaks: the document it was made
// for, the rasters to warp, the grid spacing, the sampling and the push
// steps; and the admission check that runs before a draft is opened. Its
// JSON form is in engine/forms/liquify_request.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/transform/owner_scope.h"
#include "engine/transform/painting_kernels.h"
#include "engine/transform/transform_parameters.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

struct Document;

// One push, as the painting library takes it: x, y, dx, dy, radius, strength.
using LiquifyPush = LiquifyPushSample;

// One to four arms pushed jointly (mirror copies of one pointer movement).
// Slots beyond the count hold copies of the first arm once pushed.
struct LiquifyStep {
  std::array<LiquifyPush, 4> arms{};
  uint32_t count = 0;

  std::span<const LiquifyPush> given() const { return std::span(arms).first(count); }
};
// The same count and the same given arms, field by field.
bool operator==(const LiquifyStep& a, const LiquifyStep& b);
static_assert(sizeof(LiquifyStep) == 100, "a transcript step is four samples and a count");

inline constexpr uint32_t kLiquifyDefaultSpacing = 4;
inline constexpr uint64_t kLiquifyMaxSteps = 8192;
inline constexpr uint64_t kLiquifyTranscriptBytes = kLiquifyMaxSteps * sizeof(LiquifyStep);
inline constexpr uint64_t kLiquifyFieldBudget = 67108864;
inline constexpr uint64_t kLiquifyMaxPoints = 2097152;

struct LiquifyRequest {
  uint64_t document_identity = 0;
  uint64_t document_revision = 0;
  std::vector<uint64_t> layer_ids;
  uint32_t spacing = kLiquifyDefaultSpacing;
  ResampleMethod method = ResampleMethod::kBilinear;
  std::vector<LiquifyStep> steps;
};

struct LiquifyAdmission {
  OwnerScope scope;
  uint64_t field_bytes = 0;  // grid points x 24
  uint64_t staged_bytes = 0;
  uint64_t transcript_bytes = kLiquifyTranscriptBytes;
};

inline constexpr const char* kLiquifySourceChanged = "Liquify source changed; reopen or refresh the draft";

// Finite fields, |x|, |y| <= 1048576, spacing <= radius <= 2048, strength in
// 0..1 and a displacement no longer than the radius.
Result<void, std::string> validate_liquify_push(const LiquifyPush& push, uint32_t spacing);

// Reads the document only; `revision` is the document revision the session
// holds.
Result<LiquifyAdmission, std::string> validate_liquify_request(const PaintingKernels& kernels,
                                                               const Document& document, uint64_t revision,
                                                               const LiquifyRequest& request);

}  // namespace tavelu::engine
