/*
 * Renders a document as it would look with one adjustment changed, without storing the change. The
 * request must name the session's current document and revision; its arguments are then applied to
 * a copy of the stored adjustment, and that draft is rendered and encoded as PNG. The answer also
 * carries a ready-made set action built from the same draft and tied to the same revision, so that
 * what is committed matches what was shown.
 */
#include "application/adjustments/adjustment_preview.h"

#include <utility>

#include "application/adjustments/adjustment_parameters.h"
#include "application/files/png_encoder.h"
#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "common/base64.h"
#include "engine/adjustments/adjustment_preview.h"
#include "engine/edits/adjustment_edits.h"
#include "engine/project/png_density.h"

namespace tavelu::application {
namespace {

using json::Value;

ActionError adjustment_error(std::string message) { return make_action_error("adjustment", std::move(message)); }

// A whole non-negative number equal to `expected`.
bool names(const Value& args, std::string_view key, std::uint64_t expected) {
  const auto found = args.find(key);
  if (found == args.end() || !found->is_number()) return false;
  if (found->is_number_unsigned()) return found->get<std::uint64_t>() == expected;
  if (found->is_number_integer()) return false;  // negative
  const double number = found->get<double>();
  // The cast back catches ids that a double cannot hold. With 9007199254740993 expected, the
  // conversion to double gives 9007199254740992, so a given 9007199254740992.0 passes the second
  // test and is refused by the third.
  return number >= 0.0 && number == static_cast<double>(expected) && static_cast<std::uint64_t>(number) == expected;
}

// The draft as set arguments: applying them reproduces it.
Value apply_arguments(std::uint64_t id, const engine::AdjustmentBody& draft) {
  // The scope is written out even for affect_below, because leaving it out would make a set keep
  // the target list of the stored adjustment. Opacity survives the trip: 128 becomes 128 / 255,
  // and reading multiplies by 255 and rounds back to 128.
  Value args{{"adjustment_id", id},
             {"name", draft.name},
             {"visible", draft.visible},
             {"opacity", static_cast<double>(draft.opacity) / 255.0},
             {"node_type", draft.node_type},
             {"parameters", adjustment_parameters_json(adjustment_effect_of(draft))},
             {"scope", draft.target_layer_ids ? "targets" : "affect_below"}};
  // Added only for a targeting draft, since the reader refuses a list next to affect_below. An
  // empty list is written as well.
  if (draft.target_layer_ids) args["target_layer_ids"] = adjustment_scope_json(draft)["target_layer_ids"];
  return args;
}

}  // namespace

json::Value build_owner_preview_cost_json(const engine::OwnerPreviewCost& cost) {
  return Value{{"composite_bytes", cost.composite_bytes},
               {"effect_bytes", cost.effect_bytes},
               {"extra_bytes", cost.extra_bytes}};
}

Result<json::Value> preview_adjustment(PaintingSession& session, const json::Value& args) {
  const engine::Document& document = session.document;
  // Comes before any other work, so a request made against an older revision is turned away
  // without a render.
  if (!args.is_object() || !names(args, "document_identity", document.identity) ||
      !names(args, "document_revision", session.revision))
    return fail(new_action_error("revision_conflict", "Adjustment preview source changed; reload the draft"));
  const std::uint64_t id = read_adjustment_id_argument(args);
  auto stored = engine::find_adjustment(document, id);
  if (!stored.ok()) return fail(adjustment_error(std::move(stored).error()));
  auto draft = apply_adjustment_arguments(session.registry, stored.value()->body, args);
  if (!draft.ok()) return fail(std::move(draft).error());
  // The estimate precedes the render, so a failing estimate ends the call before pixels are
  // produced.
  auto cost = engine::estimate_owner_preview_cost(document, {});
  if (!cost.ok()) return fail(adjustment_error(std::move(cost).error()));
  auto pixels = engine::render_adjustment_preview(document, id, *draft);
  if (!pixels.ok()) return fail(adjustment_error(std::move(pixels).error()));
  auto png = encode_png_with_density(document.width, document.height, *pixels,
                                     engine::export_png_density(document.document_info));
  if (!png.ok()) return fail(std::move(png).error());

  Value answer{{"document_identity", document.identity},
               {"revision", session.revision},
               {"adjustment_id", id},
               {"width", document.width},
               {"height", document.height},
               {"mimeType", "image/png"},
               {"data", encode_base64(*png)},
               {"cost", build_owner_preview_cost_json(*cost)},
               {"apply",
                {{"action", "adjustment.set"},
                 {"args", apply_arguments(id, *draft)},
                 {"expected_revision", session.revision}}}};
  // Describes the scope of the draft, which may differ from that of the stored adjustment.
  add_adjustment_scope(answer, *draft);
  return answer;
}

}  // namespace tavelu::application
