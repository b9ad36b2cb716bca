/*
 * Takes a Free Transform target from choice to request: resolve_transform_target yields either no
 * scope or an owner scope, and plan_transform_target, owner_information_lines and
 * transform_action_arguments work from that result. An empty resolution is a valid answer meaning
 * a plain transform, while failure travels separately as the error text. Planning and arguments
 * branch on it in the same way, so the bounds shown and the request sent describe the same owners
 * as long as both get the same resolution.
 */
#include "desktop/transform/transform_targets.h"

#include <algorithm>
#include <utility>

#include "application/movement/movement_arguments.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_request.h"
#include "common/action_error.h"
#include "common/text_key.h"
#include "desktop/panels/layers/layer_labels.h"
#include "engine/contact/paint_admission.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "engine/edits/edit_refusals.h"
#include "engine/edits/layer_selection.h"
#include "engine/forms/transform_parameters.h"
#include "engine/transform/classic_transform.h"
#include "engine/transform/owner_affine.h"
#include "i18n/text_format.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

// True as soon as one unlinked mask belongs to a listed layer; masks with another kind of owner
// are passed over, even if their owner id equals a layer's.
bool owns_unlinked_mask(const engine::Document& document, std::span<const std::uint64_t> layers) {
  return std::any_of(document.masks.state.items.begin(), document.masks.state.items.end(),
                     [&](const engine::MaskMetadata& mask) {
                       return mask.owner.kind == engine::MaskOwnerKind::kLayer && !mask.linked &&
                              std::find(layers.begin(), layers.end(), mask.owner.id) != layers.end();
                     });
}

}  // namespace

Result<TransformResolution, std::string> resolve_transform_target(const application::PaintingSession& session,
                                                                   engine::MovementTarget target,
                                                                   std::optional<std::span<const std::uint64_t>> ids,
                                                                   bool auto_resolve) {
  const engine::Document& document = session.document;
  // Explicit ids skip this step even with auto_resolve set, so a caller's choice is not widened to
  // linked layers.
  if (auto_resolve && !ids) {
    auto paint = engine::resolve_paint_target(document, application::target_request_of(target), false, 0);
    if (!paint.ok()) return fail(action_error_text(paint.error()));
    if (paint->kind == engine::ResolvedPaintTarget::Kind::layer_pixels) {
      auto linked = engine::linked_layer_ids(document.layers.records, paint->layer_id);
      if (!linked.ok()) return fail(std::move(linked).error());
      // A lone layer in a document without raster masks falls through to the general resolver
      // below, as does a paint target other than layer pixels. Two linked layers, or one layer
      // beside any raster mask, get a scope here.
      if (application::document_has_raster_masks(document) || linked->size() > 1) {
        auto scope = engine::resolve_owner_transform_scope(document, std::span<const std::uint64_t>(*linked), false, 0);
        if (!scope.ok()) return fail(std::move(scope).error());
        return TransformResolution(*scope);
      }
    }
  }
  auto resolved = engine::resolve_active_owner_transform_scope(document, target, ids);
  if (!resolved.ok()) return fail(std::move(resolved).error());
  return TransformResolution(std::move(resolved).value());
}

Result<TransformTargetPlan, std::string> plan_transform_target(const application::PaintingSession& session,
                                                               const TransformResolution& resolution,
                                                               const engine::TransformParameters& parameters) {
  const engine::Document& document = session.document;
  // Kept in a local so the hold lasts until the function returns; both planning calls use its
  // kernels.
  const application::PaintingKernelsHold painting = application::painting_kernels(session);
  if (!resolution) {
    // A plain transform is refused for the whole document once it has raster masks, whichever
    // layer is the target.
    if (application::document_has_raster_masks(document)) return fail(std::string(engine::kMasksUnsupportedMessage));
    const engine::MovementTarget target =
        engine::effective_classic_target(document, parameters.target.value_or(engine::MovementTarget::auto_target));
    auto bounds = engine::classic_transform_source_bounds(painting.kernels, document, target);
    if (!bounds.ok()) return fail(std::move(bounds).error());
    return TransformTargetPlan{*bounds, {}};
  }
  auto plan = engine::plan_owner_affine_transform(painting.kernels, document, *resolution, parameters);
  if (!plan.ok()) return fail(std::move(plan).error());
  // A missing preview is still a successful plan: its error becomes the notice, which stays empty
  // when the preview is available.
  return TransformTargetPlan{plan->source_bounds, plan->preview_available ? std::string() : plan->preview_error};
}

std::vector<OwnerLine> owner_information_lines(const engine::Document& document, const engine::OwnerScope& scope) {
  std::vector<OwnerLine> lines;
  const auto weak = [&](const char* text) { lines.push_back({i18n::tr(text).str(), true}); };
  // Layers decide the wording first: a scope with both layers and masks gets the layer lines and
  // returns, so the mask-only lines below are for scopes without layers.
  if (scope.layer_count > 0) {
    lines.push_back({i18n::tr_format("Transforming {count} layers and their linked masks.",
                                     {i18n::arg("count", static_cast<std::uint64_t>(scope.layer_count))}),
                     false});
    if (scope.mask_count > 0) weak(tr_key("Exposed mask areas reveal the layer."));
    if (owns_unlinked_mask(document, engine::scope_raster_ids(scope))) weak(tr_key("Unlinked mask stays fixed."));
    return lines;
  }
  if (scope.mask_owner_layer_id) {
    const auto& records = document.layers.records;
    // Walks by index because the label is looked up by position in the records, not by id. With no
    // matching record the title line is left out and the two weak lines still follow.
    for (std::uint64_t i = 0; i < records.size(); ++i) {
      if (records[i].id != *scope.mask_owner_layer_id) continue;
      lines.push_back({i18n::tr("Raster mask").str() + ": " + layer_display_label(document, i), false});
      break;
    }
  }
  weak(tr_key("Mask only; layer pixels stay fixed."));
  weak(tr_key("Exposed mask areas reveal the layer."));
  return lines;
}

// Starts from the written form of the parameters and then trims and extends it, so a field added
// to that form also reaches the request unless it is erased here.
std::optional<json::Value> transform_action_arguments(const engine::TransformParameters& parameters,
                                                      const TransformResolution& resolution) {
  auto value = engine::write_value(parameters);
  if (!value.ok() || !value->is_object()) return std::nullopt;
  json::Value args = std::move(value).value();
  // Keys the request does not take when empty.
  for (const char* key : {"skew_x", "skew_y"})
    if (args.contains(key) && args[key].is_number() && args[key].get<double>() == 0.0) args.erase(key);
  if (!parameters.quad) args.erase("quad");
  if (!resolution) return args;
  // Layers take precedence over masks. In the other branch the scope must hold at least one mask
  // id, since the first is read directly, and any further ids are not sent.
  if (resolution->layer_count > 0) {
    args["layer_ids"] = application::ids_to_value(engine::scope_raster_ids(*resolution));
    args["target"] = "layer";
  } else {
    args["mask_id"] = resolution->mask_ids[0];
    args["target"] = "auto";
  }
  return args;
}

}  // namespace tavelu::desktop
