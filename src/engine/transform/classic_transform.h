#pragma once
// Transforms of the plain targets: the active layer's pixels, its selected
// pixels with the selection, or the selection outline alone. Planned on
// values, sampled through the painting library, committed once with the
// document's last transform as one undo step.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/document/stored_transform.h"
#include "engine/selection/selection_wire.h"
#include "engine/transform/painting_kernels.h"
#include "engine/transform/transform_parameters.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

struct Document;

struct ClassicTransformPlan {
  std::array<double, 3> row{0, 0, 1};
  // mode: 0 layer, 1 selection, 2 selection_mask.
  AffineTransform params{};
  CanvasPoint pivot;
  SourceBounds bounds;
  MovementTarget target = MovementTarget::layer;  // never auto
  MappedCorners corners{};

  ProjectiveMatrix matrix() const;
};

struct ClassicSample {
  std::optional<std::vector<uint32_t>> pixels;  // for the active layer
  SharedSelectionWire current;
  SharedSelectionWire previous;
};

// auto: selection when the document has one, else layer.
MovementTarget effective_classic_target(const Document& document, MovementTarget target);
StoredTransform::Target stored_target_of(MovementTarget target);

// `default_target`: the movement options' target, for parameters that name none.
Result<ClassicTransformPlan, std::string> plan_classic_transform(const PaintingKernels& kernels,
                                                                 const Document& document,
                                                                 const TransformParameters& parameters,
                                                                 MovementTarget default_target);
Result<SourceBounds, std::string> classic_transform_source_bounds(const PaintingKernels& kernels,
                                                                  const Document& document, MovementTarget target);
Result<ClassicSample, std::string> sample_classic_transform(const PaintingKernels& kernels, const Document& document,
                                                            const AffineTransform& params,
                                                            const std::array<double, 3>& row);
Result<void, std::string> check_classic_transform_commit(const Document& document,
                                                         const std::optional<std::vector<uint32_t>>& pixels,
                                                         const SharedSelectionWire& current,
                                                         const SharedSelectionWire& previous);
// The only step that changes the document: one history entry (none when
// nothing differs).
Result<void, std::string> commit_classic_transform(Document& document, std::optional<std::vector<uint32_t>> pixels,
                                                   SharedSelectionWire current, SharedSelectionWire previous,
                                                   std::optional<StoredTransform> recipe);

// The recipe a plain transform leaves.
StoredTransform classic_recipe(const ClassicTransformPlan& plan);

}  // namespace tavelu::engine
