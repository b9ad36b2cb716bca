/*
 * Builds a preview of the whole canvas with its active layer thresholded or posterized. The
 * request and the quantization value are read from JSON first; preview_quantization then checks
 * the request against the session, renders the adjusted layer into a scratch plane and limits it
 * by the selection. That plane stands in for the layer's pixels while the canvas is composed, and
 * is swapped out again afterwards.
 */
#include "application/files/color_preview_seam.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "application/session/native_invocation.h"
#include "application/session/painting_session.h"
#include "common/json/record.h"
#include "common/json/tree_reader.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/native_backend.h"
#include "engine/render/display_render.h"

namespace tavelu::application {

namespace {

namespace tree = json::tree;
using json::FieldRule;

// The order counts: read_color_preview_request switches on the position in this list, with 0 to 2
// the integers and the last one falling to its default case.
constexpr std::array<std::string_view, 4> request_fields = {"document_identity", "document_revision", "layer_id",
                                                            "parameters"};
constexpr std::array<FieldRule, 4> request_rules = {FieldRule::required, FieldRule::required, FieldRule::required,
                                                    FieldRule::required};
constexpr json::RecordShape request_shape{"Request", request_fields, request_rules, json::UnknownKeys::refuse};

// Program steps of the compositor's adjustment entries.
constexpr std::uint32_t kLayerStep = 0;
constexpr std::uint32_t kOutputStep = 3;
constexpr std::uint32_t kThresholdStep = 12;
constexpr std::uint32_t kPosterizeStep = 13;

ActionError preview_error(std::string message) { return make_action_error("quantization_preview", std::move(message)); }

}  // namespace

Result<ColorPreviewRequest> read_color_preview_request(const json::Value& arguments) {
  ColorPreviewRequest request;
  json::Error error;
  const bool read = tree::read_record(arguments, request_shape, error, [&](std::size_t field, const json::Value& value) {
    switch (field) {
      case 0: return tree::read_unsigned(value, request.document_identity, json::kU64, error);
      case 1: return tree::read_unsigned(value, request.document_revision, json::kU64, error);
      case 2: return tree::read_unsigned(value, request.layer_id, json::kU64, error);
      // Kept as raw JSON, because which key is valid depends on the mode;
      // read_quantization_parameters checks it later.
      default: request.parameters = value; return true;
    }
  });
  if (!read) return fail(invalid_arguments_error(error.message()));
  return request;
}

// Reads the number as a double and then narrows it, so 4.0 is accepted as 4 while 4.5 is refused.
Result<std::uint32_t> read_quantization_parameters(QuantizationMode mode, const json::Value& parameters) {
  const bool posterize = mode == QuantizationMode::posterize;
  const std::string_view key = posterize ? "levels" : "level";
  const auto invalid = [] { return fail(invalid_arguments_error("Invalid quantization parameters")); };
  if (!parameters.is_object()) return invalid();
  // A key of the other mode is refused rather than ignored: {"level": 9} when posterizing is an
  // error, not a silent default of 4.
  for (const auto& [name, value] : parameters.items())
    if (name != key) return invalid();
  const auto given = parameters.find(key);
  // The default covers an absent key only. A key that is present with null goes on to the number
  // check and is refused.
  if (given == parameters.end()) return posterize ? 4u : 128u;
  if (!given->is_number()) return invalid();
  const double number = given->get<double>();
  // The range is settled before the cast, since converting a double that doesn't fit the integer
  // type is undefined. 256 is the wider bound of the two modes.
  if (!std::isfinite(number) || number < 0.0 || std::trunc(number) != number || number > 256.0) return invalid();
  const auto value = static_cast<std::uint32_t>(number);
  // Narrows the shared range to the mode: 256 passes the check above and is valid for posterize,
  // but is refused here for threshold, as 0 and 1 are for posterize.
  if (posterize ? value < 2 : value > 255) return invalid();
  return value;
}

Result<ColorPreview> preview_quantization(PaintingSession& session, const ColorPreviewRequest& request,
                                          std::uint32_t value, QuantizationMode mode) {
  engine::Document& document = session.document;
  // The refusals run before any pixel memory is allocated, and this one comes first, so a stale
  // request gets a conflict rather than a complaint about its layer.
  if (request.document_identity != document.identity || request.document_revision != session.revision)
    return fail(new_action_error("revision_conflict", "The color preview belongs to an older document or revision"));
  // The index is checked against the records before it is used, which also refuses a document
  // without layers. The same index then picks the raster below.
  const std::uint64_t active = document.layers.active;
  if (active >= document.layers.records.size() || document.layers.records[active].id != request.layer_id)
    return fail(new_action_error("invalid_layer", "The color preview must name the active raster layer"));
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before requesting a color preview"));
  const engine::NativeBackend* backend = document.compositing.backend.get();
  if (backend == nullptr)
    return fail(new_action_error("renderer_missing", "A compositor is required for color preview"));
  if (!backend->has_quantization())
    return fail(new_action_error("quantization_unavailable", "Native quantization preview is unavailable"));

  const std::uint64_t width = document.width;
  const std::uint64_t height = document.height;
  engine::Raster& layer = document.layers.rasters[active];
  // The kernel writes here and not into the layer, whose original pixels are still needed for the
  // clear-pixel pass below.
  std::vector<std::uint32_t> adjusted(width * height, 0);
  const CompositeLayer source{layer.pixels.data(), layer.pixels.size(), 255, 1, 0, 0};
  const CompositeStep program[] = {
      {kLayerStep, 0, 0, 0, 1.0f},
      {mode == QuantizationMode::posterize ? kPosterizeStep : kThresholdStep, 0, 0, value, 1.0f},
      {kOutputStep, 1, 0, 0, 1.0f},
  };
  // A view over adjusted, not a copy, so that vector must keep its size and storage until the
  // render returns.
  const RasterView destination{adjusted.data(), adjusted.size(), static_cast<std::uint32_t>(width),
                               static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width), 0, 0, 0};
  if (auto rendered = backend->render_quantization(program, std::span(&source, 1), {}, {}, {},
                                                   static_cast<std::uint32_t>(width),
                                                   static_cast<std::uint32_t>(height), destination);
      !rendered.ok())
    return fail(preview_error(std::move(rendered).error()));
  // Clear pixels keep their stored colour bits.
  for (std::size_t i = 0; i < adjusted.size(); ++i)
    if ((layer.pixels[i] >> 24) == 0) adjusted[i] = layer.pixels[i];
  // Runs after the clear pixels are restored, so the mix works on the final adjusted colours.
  // Without a selection the adjusted plane is used whole.
  if (document.selection.current) {
    if (auto mixed = engine::mix_selection_region(document, engine::PixelRegion{0, 0, width, height}, adjusted,
                                                  selection_mix(session));
        !mixed.ok())
      return fail(preview_error(std::move(mixed).error()));
  }

  ColorPreview preview;
  preview.pixels.assign(width * height, 0);
  // The composite sees the adjusted plane in place of the layer's own.
  std::swap(layer.pixels, adjusted);
  // The result is held instead of returned at once, so that the second swap gives the layer its
  // own pixels back whether composing succeeded or failed. An early return between the swaps would
  // leave the preview in the document.
  auto composed = engine::render_canvas_into(document, preview.pixels);
  std::swap(layer.pixels, adjusted);
  if (!composed.ok()) return fail(preview_error(std::move(composed).error()));
  // Four bytes a pixel: a 100 by 50 canvas reports 20,000 for the source scratch, the composite
  // and the pixel scratch, and 0 for mask effects.
  const std::uint64_t plane_bytes = width * height * 4;
  preview.cost = ColorPreviewCost{plane_bytes, plane_bytes, 0, plane_bytes};
  return preview;
}

json::Value build_color_preview_cost_json(const ColorPreviewCost& cost) {
  return json::Value{{"source_scratch_bytes", cost.source_scratch_bytes},
                     {"composite_bytes", cost.composite_bytes},
                     {"mask_effect_bytes", cost.mask_effect_bytes},
                     {"pixel_scratch_bytes", cost.pixel_scratch_bytes}};
}

}  // namespace tavelu::application
