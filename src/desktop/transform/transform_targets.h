#pragma once
// What Free Transform works on: the target chosen in its panel resolved to
// no owners (a plain layer or selection transform) or to an owner scope (a
// layer with its linked mask, linked layers, a lone raster mask), the
// bounds that scope or target plans to, the lines the panel writes about
// the owners, and the arguments of canvas.transform for either.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/transform/owner_scope.h"
#include "engine/transform/transform_parameters.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

// No scope: a plain transform of the layer or selection.
using TransformResolution = std::optional<engine::OwnerScope>;

// With `auto_resolve` and no explicit ids, a layer whose paint target is its
// own pixels takes its linked layers along whenever the document holds a
// raster mask or more than one layer is linked; otherwise the explicit ids,
// a mask paint target, or the active layer in a masked document.
Result<TransformResolution, std::string> resolve_transform_target(const application::PaintingSession& session,
                                                                   engine::MovementTarget target,
                                                                   std::optional<std::span<const std::uint64_t>> ids,
                                                                   bool auto_resolve);

struct TransformTargetPlan {
  engine::SourceBounds bounds;
  // A remark about the preview that does not keep Apply from running.
  std::string preview_notice;
};

// The bounds of what moves: the union of the owners' content, or the
// selection or the active layer's pixels for a plain target.
Result<TransformTargetPlan, std::string> plan_transform_target(const application::PaintingSession& session,
                                                               const TransformResolution& resolution,
                                                               const engine::TransformParameters& parameters);

struct OwnerLine {
  std::string text;  // translated
  bool weak = false;
};
// The panel's lines about an owner scope, translated.
std::vector<OwnerLine> owner_information_lines(const engine::Document& document, const engine::OwnerScope& scope);

// canvas.transform's arguments; with owners, their layer ids (target
// "layer") or the lone mask (target "auto"). None for parameters that
// cannot be written (not finite).
std::optional<json::Value> transform_action_arguments(const engine::TransformParameters& parameters,
                                                      const TransformResolution& resolution);

}  // namespace tavelu::desktop
