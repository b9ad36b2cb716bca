/*
 * Reads, writes and checks the values and requests behind the colour previews and dialogs. A
 * request is first read by shape alone, with its values kept as raw JSON; a reader for the kind
 * then turns them into numbers, and a writer turns those back into the arguments of the apply
 * action. prepare_color_preview runs the checks against the session in order and ends with the
 * memory estimate. A small table indexed by ColorPreviewKind supplies the action names and error
 * codes.
 */
#include "application/adjustments/color_preview_requests.h"

#include <array>
#include <cmath>
#include <utility>

#include "application/adjustments/adjustment_validation.h"
#include "application/session/layer_edit_admission.h"
#include "application/session/painting_session.h"
#include "application/session/planner.h"
#include "common/action_error_json.h"
#include "common/json/record.h"
#include "common/json/tree_reader.h"
#include "engine/contact/paint_admission.h"
#include "engine/forms/adjustments.h"
#include "engine/graph/validation.h"
#include "engine/native_backend.h"
#include "engine/transform/owner_preview.h"
#include "plugins/registry/lookups.h"

namespace tavelu::application {
namespace {

namespace tree = json::tree;
using json::FieldRule;
using json::Value;

struct KindNames {
  std::string_view apply;
  std::string_view code;
};
// Rows stand in the order of the ColorPreviewKind enumerators, since the enum value is the index:
// posterize is 4 and takes the fifth row. Reordering either side alone would pair a kind with
// another kind's action. Threshold and posterize share an error code.
constexpr std::array<KindNames, 5> kind_names = {{{"layer.hue_saturation", "hsl_preview"},
                                                  {"layer.brightness_contrast", "brightness_contrast_preview"},
                                                  {"layer.grayscale", "grayscale_preview"},
                                                  {"layer.threshold", "quantization_preview"},
                                                  {"layer.posterize", "quantization_preview"}}};

// The index is not checked, so a new enumerator needs a row in the table first.
const KindNames& names_of(ColorPreviewKind kind) { return kind_names[static_cast<std::size_t>(kind)]; }

// Position matters here: the reader's callback receives the index of a field, not its name, and
// switches on it. Both request shapes keep the same order and differ only in the last key.
constexpr std::array<std::string_view, 4> hsl_request_fields = {"document_identity", "document_revision", "layer_id",
                                                                "hsl"};
constexpr std::array<std::string_view, 4> request_fields = {"document_identity", "document_revision", "layer_id",
                                                            "parameters"};
constexpr std::array<FieldRule, 4> request_rules = {FieldRule::required, FieldRule::required, FieldRule::required,
                                                    FieldRule::required};
constexpr json::RecordShape hsl_request_shape{"Request", hsl_request_fields, request_rules, json::UnknownKeys::refuse};
constexpr json::RecordShape request_shape{"Request", request_fields, request_rules, json::UnknownKeys::refuse};

constexpr std::array<std::string_view, 2> tonal_fields = {"brightness", "contrast"};
// A defaulted field may be absent, in which case the struct keeps its initial value: 0 for
// brightness and contrast, 100 for the grayscale amount.
constexpr std::array<FieldRule, 2> tonal_rules = {FieldRule::defaulted, FieldRule::defaulted};
constexpr json::RecordShape tonal_shape{"TonalParameters", tonal_fields, tonal_rules, json::UnknownKeys::refuse};
constexpr std::array<std::string_view, 1> grayscale_fields = {"amount"};
constexpr std::array<FieldRule, 1> grayscale_rules = {FieldRule::defaulted};
constexpr json::RecordShape grayscale_shape{"GrayscaleParameters", grayscale_fields, grayscale_rules,
                                            json::UnknownKeys::refuse};

ActionError reader_error(json::Error error) { return action_error_from_json_error(std::move(error)); }

// A native action runs only when its library is loaded and bound to it.
bool runs(const PaintingSession& session, const plugins::ActionDefinition& definition) {
  // Actions that are not native need no library, so they pass before the registry is consulted.
  if (!definition.native) return true;
  if (session.registry == nullptr) return false;
  const std::optional<NativeBinding> binding = session.registry->find_native_binding(definition.id);
  // A binding alone is not enough: the plugin it names must also be loaded at this moment.
  return binding && session.registry->find_loaded_plugin(binding->plugin_id) != nullptr;
}

}  // namespace

std::string_view color_apply_action(ColorPreviewKind kind) { return names_of(kind).apply; }
std::string_view color_preview_error_code(ColorPreviewKind kind) { return names_of(kind).code; }
std::string_view color_values_key(ColorPreviewKind kind) {
  return kind == ColorPreviewKind::hsl ? "hsl" : "parameters";
}

Result<ColorPreviewRequest> read_color_preview_request(ColorPreviewKind kind, const Value& arguments) {
  ColorPreviewRequest request;
  json::Error error;
  const json::RecordShape& shape = kind == ColorPreviewKind::hsl ? hsl_request_shape : request_shape;
  const bool read = tree::read_record(arguments, shape, error, [&](std::size_t field, const Value& value) {
    switch (field) {
      case 0: return tree::read_unsigned(value, request.document_identity, json::kU64, error);
      case 1: return tree::read_unsigned(value, request.document_revision, json::kU64, error);
      case 2: return tree::read_unsigned(value, request.layer_id, json::kU64, error);
      // The fourth field is copied as it is. Its content is judged later by the reader for the
      // kind, so a request can pass here with unusable values.
      default: request.values = value; return true;
    }
  });
  if (!read) return fail(reader_error(std::move(error)));
  return request;
}

// Reads the numbers without judging their range; check_hsl_preview_values does that, and callers
// need both steps.
Result<engine::Hsl> read_hsl_values(const Value& values) {
  auto read = engine::read_value<engine::Hsl>(values);
  if (!read.ok()) return fail(reader_error(std::move(read).error()));
  return read.value();
}

Result<TonalParameters> read_tonal_parameters(const Value& values) {
  TonalParameters tonal;
  json::Error error;
  const bool read = tree::read_record(values, tonal_shape, error, [&](std::size_t field, const Value& value) {
    // Index 0 is brightness and the only other index is contrast, following tonal_fields.
    return tree::read_f64(value, field == 0 ? tonal.brightness : tonal.contrast, error);
  });
  if (!read) return fail(reader_error(std::move(error)));
  return tonal;
}

Result<GrayscaleParameters> read_grayscale_parameters(const Value& values) {
  GrayscaleParameters grayscale;
  json::Error error;
  // With one field in the shape the index carries no information, so it is ignored.
  const bool read = tree::read_record(values, grayscale_shape, error, [&](std::size_t, const Value& value) {
    return tree::read_f64(value, grayscale.amount, error);
  });
  if (!read) return fail(reader_error(std::move(error)));
  return grayscale;
}

// Reads the one whole number of a threshold or posterize action by hand, giving the same error for
// every kind of bad input. The flag selects the key, the default and the range together.
Result<std::uint32_t> read_quantization_parameters(bool posterize, const Value& values) {
  const std::string_view key = posterize ? "levels" : "level";
  const auto invalid = [] { return fail(invalid_arguments_error("Invalid quantization parameters")); };
  if (!values.is_object()) return invalid();
  // Any foreign key is refused, including the sibling's: {"level": 4} fails for posterize, which
  // wants "levels".
  for (const auto& [name, value] : values.items())
    if (name != key) return invalid();
  const auto given = values.find(key);
  if (given == values.end()) return posterize ? 4u : 128u;
  if (!given->is_number()) return invalid();
  // Read as a double so that a whole number written with a fraction is accepted: 4.0 gives 4,
  // while 4.5 fails the truncation test below.
  const double number = given->get<double>();
  // This must come before the cast, because converting a negative, non-finite or too large double
  // to an unsigned integer is undefined. The bound of 256 is the wider of the two ranges.
  if (!std::isfinite(number) || number < 0.0 || std::trunc(number) != number || number > 256.0) return invalid();
  const auto value = static_cast<std::uint32_t>(number);
  // Narrows the shared range for each kind: 256 passes for posterize but not for threshold, and 1
  // passes for threshold but not for posterize.
  if (posterize ? value < 2 : value > 255) return invalid();
  return value;
}

Status check_hsl_preview_values(const engine::Hsl& hsl) {
  if (auto valid = engine::validate_hsl(hsl); !valid.ok())
    return fail(make_action_error("hsl_preview", std::move(valid).error()));
  return {};
}

Value hsl_to_json(const engine::Hsl& hsl) {
  return Value{{"hue", hsl.hue}, {"saturation", hsl.saturation}, {"lightness", hsl.lightness}};
}

Value write_tonal_parameters(const TonalParameters& values) {
  return Value{{"brightness", values.brightness}, {"contrast", values.contrast}};
}

Value write_grayscale_parameters(const GrayscaleParameters& values) { return Value{{"amount", values.amount}}; }

// Uses the same keys as read_quantization_parameters, so its output can be read back with the same
// flag.
Value write_quantization_parameters(bool posterize, std::uint32_t value) {
  return Value{{posterize ? "levels" : "level", value}};
}

Value build_color_preview_cost_json(const ColorPreviewCost& cost) {
  return Value{{"source_scratch_bytes", cost.source_scratch_bytes},
               {"composite_bytes", cost.composite_bytes},
               {"mask_effect_bytes", cost.mask_effect_bytes},
               {"pixel_scratch_bytes", cost.pixel_scratch_bytes}};
}

// Ties a request to the present state of the session. A stale identity or revision is reported
// first, since a layer id from an older state says little about the current one.
Status check_color_preview_request(const PaintingSession& session, const ColorPreviewRequest& request) {
  const engine::Document& document = session.document;
  if (request.document_identity != document.identity || request.document_revision != session.revision)
    return fail(new_action_error("revision_conflict", "The color preview belongs to an older document or revision"));
  const std::uint64_t active = document.layers.active;
  // The active layer is held as an index while the request names an id. The size test comes first
  // so that an empty list or an index past the end is never used for the lookup.
  if (active >= document.layers.records.size() || document.layers.records[active].id != request.layer_id)
    return fail(new_action_error("invalid_layer", "The color preview must name the active raster layer"));
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before requesting a color preview"));
  return {};
}

Result<const plugins::ActionDefinition*> check_color_apply_action(const PaintingSession& session,
                                                                  const Action& apply) {
  TAVELU_TRY(check_action_call(session, apply.action, apply.args));
  // Planning found the definition.
  const plugins::ActionDefinition* definition = session.registry->find_action(apply.action);
  // The null test must stay on the left, as runs receives the definition by reference.
  if (definition == nullptr || !runs(session, *definition))
    return fail(new_action_error("native_missing", "Native color action is not loaded"));
  return definition;
}

// Runs the checks from cheap comparisons to the cost estimate, and returns the first failure. The
// layer itself is not rendered here.
Result<ColorPreviewContext> prepare_color_preview(PaintingSession& session, const ColorPreviewRequest& request,
                                                  const Action& apply, bool hsl, std::string_view code) {
  // Must run first: it proves that the active index is within the layer list, which the admission
  // check below relies on.
  TAVELU_TRY(check_color_preview_request(session, request));
  auto definition = check_color_apply_action(session, apply);
  if (!definition.ok()) return fail(std::move(definition).error());
  const plugins::PixelAccess access = plugins::effective_pixel_access(*definition.value());
  // Refused before the access is turned into an edit kind, so the admission check sees only
  // actions that may touch pixels.
  if (access == plugins::PixelAccess::none)
    return fail(new_action_error("pixel_access", "This contribution has no permission to edit layer pixels"));
  engine::Document& document = session.document;
  TAVELU_TRY(engine::check_layer_edit_admission(edit_kind_for(access), document, document.layers.active));
  // Documents without adjustment items skip validation altogether; for the others the session's
  // cache is passed along to the validator.
  if (document_has_adjustment_items(document)) {
    auto valid = validate_adjustments_cached(session.adjustment_validation, session.registry, document);
    if (!valid.ok()) return fail(std::move(valid).error());
  }
  const engine::NativeBackend* backend = document.compositing.backend.get();
  // For hue/saturation a missing backend is reported as "hsl_unavailable" too; the other kinds
  // fall through to "renderer_missing". Past both tests the backend is not null, and render counts
  // on that.
  if (hsl && (backend == nullptr || !backend->has_hsl()))
    return fail(new_action_error("hsl_unavailable", "Native HSL preview is unavailable"));
  if (backend == nullptr) return fail(new_action_error("renderer_missing", "A compositor is required for color preview"));
  auto cost = engine::estimate_owner_preview_cost(document, {});
  if (!cost.ok()) return fail(make_action_error(code, std::move(cost).error()));
  // Four bytes per pixel: 5,000 pixels make a plane of 20,000 bytes. The plane is counted once as
  // source scratch and again within pixel scratch, where the estimate's extra bytes are added.
  const std::uint64_t plane_bytes = document.pixel_count() * 4;
  return ColorPreviewContext{ColorPreviewCost{plane_bytes, cost->composite_bytes, cost->effect_bytes,
                                              plane_bytes + cost->extra_bytes}};
}

}  // namespace tavelu::application
