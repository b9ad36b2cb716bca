/*
 * Turns a posterize or threshold preview request into a JSON reply holding the quantized canvas as
 * a PNG, together with a ready-made action that applies it. The arguments are read in two stages,
 * first the shared request and then the quantization value from its parameters, and the first step
 * to fail ends the call with its error.
 */
#include "application/files/quantization_previews.h"

#include <string>
#include <utility>

#include "application/files/color_preview_seam.h"
#include "application/files/png_encoder.h"
#include "application/session/painting_session.h"
#include "common/base64.h"
#include "engine/project/png_density.h"

namespace tavelu::application {

Result<json::Value> handle_quantization_preview(PaintingSession& session, Operation operation,
                                                const json::Value& args) {
  // An operation other than posterize_preview is taken as threshold, so a further operation routed
  // here needs its own case.
  const QuantizationMode mode =
      operation == Operation::posterize_preview ? QuantizationMode::posterize : QuantizationMode::threshold;
  auto request = read_color_preview_request(args);
  if (!request.ok()) return fail(std::move(request).error());
  auto value = read_quantization_parameters(mode, request->parameters);
  if (!value.ok()) return fail(std::move(value).error());
  auto preview = preview_quantization(session, *request, *value, mode);
  if (!preview.ok()) return fail(std::move(preview).error());

  const engine::Document& document = session.document;
  auto png = encode_png_with_density(document.width, document.height, preview->pixels,
                                     engine::export_png_density(document.document_info));
  if (!png.ok()) return fail(std::move(png).error());
  // One value serves both modes under different keys: a posterize value of 4 is reported as
  // "levels": 4, a threshold value under "level". The same object becomes the args of the apply
  // action, so the picture and the action cannot disagree.
  const bool posterize = mode == QuantizationMode::posterize;
  const json::Value parameters{{posterize ? "levels" : "level", *value}};
  return json::Value{
      {"document_identity", request->document_identity},
      {"revision", request->document_revision},
      {"layer_id", request->layer_id},
      {"parameters", parameters},
      {"width", document.width},
      {"height", document.height},
      {"mimeType", "image/png"},
      {"data", encode_base64(*png)},
      {"cost", build_color_preview_cost_json(preview->cost)},
      {"apply",
       {{"action", posterize ? "layer.posterize" : "layer.threshold"},
        {"args", parameters},
        {"expected_revision", request->document_revision}}},
  };
}

}  // namespace tavelu::application
