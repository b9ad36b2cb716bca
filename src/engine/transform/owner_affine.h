#pragma once
// Owner transforms: the captured scope checked again against the document,
// the plan (content bounds, matrix about the pivot, staging, preview cost),
// the sampling of every owner plane through the painting library, and the
// publication of the new planes with the stored transform as one undo step.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/document/stored_transform.h"
#include "engine/transform/owner_movement.h"
#include "engine/transform/owner_preview.h"
#include "engine/transform/owner_scope.h"
#include "engine/transform/painting_kernels.h"
#include "engine/transform/transform_parameters.h"

namespace tavelu::engine {

struct Document;

struct OwnerTransformPlan {
  OwnerScope scope;
  bool preview_available = false;
  std::optional<OwnerPreviewCost> preview_cost;
  std::string preview_error;  // when the preview is unavailable
  SourceBounds source_bounds;
  ResampleMethod method = ResampleMethod::kBilinear;
  AffineEntries matrix{1, 0, 0, 0, 1, 0};
  CanvasPoint pivot;
  uint64_t staged_bytes = 0;
};

// New contents of every owner, in scope order; a mask-only scope has no
// rasters and one mask output.
struct OwnerSamples {
  std::vector<OwnerSampleResult> rasters;
  std::optional<MaskOutput> mask;
};

inline constexpr const char* kOwnerAffineOnly =
    "Owner and linked transforms support affine controls; perspective corners are unavailable";
inline constexpr const char* kFinishContactBeforeOwnerTransform =
    "Finish the current contact before transforming raster owners";

// The scope, the document and each owner as captured; the current owner
// list (empty for a mask-only scope).
Result<std::vector<OwnerLink>, std::string> prepare_owner_transform(const Document& document, const OwnerScope& scope);

Result<OwnerTransformPlan, std::string> plan_owner_affine_transform(const PaintingKernels& kernels,
                                                                    const Document& document, const OwnerScope& scope,
                                                                    const TransformParameters& parameters);
// Needs the union of the owners' content bounds (or the whole canvas).
Result<OwnerTransformPlan, std::string> assemble_owner_transform_plan(const Document& document, const OwnerScope& scope,
                                                                      const TransformParameters& parameters,
                                                                      const SourceBounds& bounds,
                                                                      uint64_t staged_bytes);
// `contact_active`: the painting session holds a contact.
Result<OwnerSamples, std::string> sample_owner_affine_transform(const PaintingKernels& kernels,
                                                                const Document& document,
                                                                const OwnerTransformPlan& plan, bool contact_active);

// Nine entries equal as numbers (0 and -0 equal, NaN never), the same
// target, method and scope.
bool stored_transforms_equal(const StoredTransform& a, const StoredTransform& b);
bool mask_outputs_equal(const MaskContent& a, const MaskContent& b);
// "Invalid raster mask sample count" for a plane of another length.
Result<void, std::string> check_mask_sample_count(const MaskContent& content, uint64_t pixel_count);

// Checks the outputs against the captured scope, then writes what differs
// (and a different recipe) inside one layer history group. False when
// nothing differs; then nothing is recorded.
Result<bool, std::string> publish_owner_transform(Document& document, std::vector<OwnerSampleResult> rasters,
                                                  std::optional<MaskOutput> mask_only, const OwnerScope& scope,
                                                  const std::optional<StoredTransform>& recipe);
// The same for a stored owner recipe, which carries its scope.
Result<bool, std::string> publish_owner_transform_recipe(Document& document, std::vector<OwnerSampleResult> rasters,
                                                         std::optional<MaskOutput> mask_only,
                                                         const StoredTransform& recipe);

// The stored transform an owner transform leaves.
StoredTransform owner_recipe(const OwnerTransformPlan& plan);

}  // namespace tavelu::engine
