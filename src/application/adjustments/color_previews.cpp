/*
 * Renders a colour adjustment over the current canvas and packs the result as a PNG answer. A
 * request handler reads the request and then its values, calls the preview function for the kind,
 * and hands the pixels to answer. The preview functions meet in render, which builds the apply
 * action, runs prepare_color_preview and only then calls the engine. One set of parsed values
 * feeds the check, the rendering program and the returned action, so the three agree.
 */
#include "application/adjustments/color_previews.h"

#include <string>
#include <utility>

#include "application/files/png_encoder.h"
#include "application/session/native_invocation.h"
#include "application/session/painting_session.h"
#include "common/base64.h"
#include "engine/adjustments/color_preview.h"
#include "engine/native_backend.h"
#include "engine/project/png_density.h"

namespace tavelu::application {
namespace {

using json::Value;

// Builds the action with the revision the request named. The action check looks only at name and
// arguments; the revision itself is compared in check_color_preview_request.
Action apply_action(ColorPreviewKind kind, Value values, const ColorPreviewRequest& request) {
  return Action{std::string(color_apply_action(kind)), std::move(values), request.document_revision};
}

// The values and the program must describe the same adjustment: the first is what gets checked,
// the second is what gets drawn, and nothing here compares them.
Result<ColorPreview> render(PaintingSession& session, const ColorPreviewRequest& request, ColorPreviewKind kind,
                            Value values, const engine::ColorPreviewProgram& program) {
  const std::string_view code = color_preview_error_code(kind);
  auto context = prepare_color_preview(session, request, apply_action(kind, std::move(values), request),
                                       kind == ColorPreviewKind::hsl, code);
  if (!context.ok()) return fail(std::move(context).error());
  const bool quantizes = kind == ColorPreviewKind::threshold || kind == ColorPreviewKind::posterize;
  // The backend can be dereferenced without a test because prepare_color_preview has already
  // refused a null one. This check therefore has to stay after it.
  if (quantizes && !session.document.compositing.backend->has_quantization())
    return fail(new_action_error("quantization_unavailable", "Native quantization preview is unavailable"));
  // The session's selection goes into the rendering along with the program.
  auto pixels = engine::render_color_preview(session.document, program, selection_mix(session));
  // Engine failures are reported under the code for the kind, the same one used for a failed cost
  // estimate.
  if (!pixels.ok()) return fail(make_action_error(code, std::move(pixels).error()));
  return ColorPreview{std::move(pixels).value(), context->cost};
}

// The canvas as PNG data with the values and the action that applies them.
Result<Value> answer(const PaintingSession& session, const ColorPreviewRequest& request, ColorPreviewKind kind,
                     const ColorPreview& preview, const Value& values) {
  const engine::Document& document = session.document;
  // The pixel density comes from the document's own information, so the preview is encoded with
  // the density an export would use.
  auto png = encode_png_with_density(document.width, document.height, preview.pixels,
                                     engine::export_png_density(document.document_info));
  if (!png.ok()) return fail(std::move(png).error());
  // The values appear twice: under the key the request used, and as arguments of the apply action.
  // That action expects the previewed revision, so it can be sent back as it stands.
  return Value{{"document_identity", request.document_identity},
               {"revision", request.document_revision},
               {"layer_id", request.layer_id},
               {std::string(color_values_key(kind)), values},
               {"width", document.width},
               {"height", document.height},
               {"mimeType", "image/png"},
               {"data", encode_base64(*png)},
               {"cost", build_color_preview_cost_json(preview.cost)},
               {"apply",
                {{"action", std::string(color_apply_action(kind))},
                 {"args", values},
                 {"expected_revision", request.document_revision}}}};
}

}  // namespace

Result<ColorPreview> preview_hsl(PaintingSession& session, const ColorPreviewRequest& request, const engine::Hsl& hsl) {
  // Checked here as well as in render, so that a stale request with bad values reports
  // "revision_conflict" and not a value error.
  TAVELU_TRY(check_color_preview_request(session, request));
  TAVELU_TRY(check_hsl_preview_values(hsl));
  return render(session, request, ColorPreviewKind::hsl, hsl_to_json(hsl), engine::hsl_preview_program(hsl));
}

Result<ColorPreview> preview_tonal(PaintingSession& session, const ColorPreviewRequest& request,
                                   const TonalParameters& tonal) {
  // No separate range check comes first, unlike hue/saturation: the values are judged as arguments
  // of the apply action within render.
  return render(session, request, ColorPreviewKind::tonal, write_tonal_parameters(tonal),
                engine::tonal_preview_program(tonal.brightness, tonal.contrast));
}

Result<ColorPreview> preview_grayscale(PaintingSession& session, const ColorPreviewRequest& request,
                                       const GrayscaleParameters& grayscale) {
  return render(session, request, ColorPreviewKind::grayscale, write_grayscale_parameters(grayscale),
                engine::grayscale_preview_program(grayscale.amount));
}

// The value should come from read_quantization_parameters with the same flag, since the two kinds
// have different ranges and keys.
Result<ColorPreview> preview_quantization(PaintingSession& session, const ColorPreviewRequest& request,
                                          std::uint32_t value, bool posterize) {
  return render(session, request, posterize ? ColorPreviewKind::posterize : ColorPreviewKind::threshold,
                write_quantization_parameters(posterize, value), engine::quantization_preview_program(value, posterize));
}

// Each step returns its own error at once, so a malformed request is refused before the session's
// state is looked at.
Result<Value> handle_hsl_preview_request(PaintingSession& session, const Value& args) {
  auto request = read_color_preview_request(ColorPreviewKind::hsl, args);
  if (!request.ok()) return fail(std::move(request).error());
  auto hsl = read_hsl_values(request->values);
  if (!hsl.ok()) return fail(std::move(hsl).error());
  auto preview = preview_hsl(session, *request, *hsl);
  if (!preview.ok()) return fail(std::move(preview).error());
  return answer(session, *request, ColorPreviewKind::hsl, *preview, hsl_to_json(*hsl));
}

Result<Value> handle_tonal_preview_request(PaintingSession& session, const Value& args) {
  auto request = read_color_preview_request(ColorPreviewKind::tonal, args);
  if (!request.ok()) return fail(std::move(request).error());
  auto tonal = read_tonal_parameters(request->values);
  if (!tonal.ok()) return fail(std::move(tonal).error());
  auto preview = preview_tonal(session, *request, *tonal);
  if (!preview.ok()) return fail(std::move(preview).error());
  // The answer is written from the parsed values, not the raw ones, so defaults become visible: a
  // request with only {"contrast": 10} comes back with brightness 0 and contrast 10.
  return answer(session, *request, ColorPreviewKind::tonal, *preview, write_tonal_parameters(*tonal));
}

Result<Value> handle_grayscale_preview_request(PaintingSession& session, const Value& args) {
  auto request = read_color_preview_request(ColorPreviewKind::grayscale, args);
  if (!request.ok()) return fail(std::move(request).error());
  auto grayscale = read_grayscale_parameters(request->values);
  if (!grayscale.ok()) return fail(std::move(grayscale).error());
  auto preview = preview_grayscale(session, *request, *grayscale);
  if (!preview.ok()) return fail(std::move(preview).error());
  // An empty parameters object comes back as {"amount": 100}, the default that was rendered.
  return answer(session, *request, ColorPreviewKind::grayscale, *preview, write_grayscale_parameters(*grayscale));
}

Result<Value> quantization_preview_request(PaintingSession& session, const Value& args, bool posterize) {
  // The flag is turned into a kind once, for reading the request and naming the action; the value
  // functions still take the flag itself.
  const ColorPreviewKind kind = posterize ? ColorPreviewKind::posterize : ColorPreviewKind::threshold;
  auto request = read_color_preview_request(kind, args);
  if (!request.ok()) return fail(std::move(request).error());
  auto value = read_quantization_parameters(posterize, request->values);
  if (!value.ok()) return fail(std::move(value).error());
  auto preview = preview_quantization(session, *request, *value, posterize);
  if (!preview.ok()) return fail(std::move(preview).error());
  return answer(session, *request, kind, *preview, write_quantization_parameters(posterize, *value));
}

}  // namespace tavelu::application
