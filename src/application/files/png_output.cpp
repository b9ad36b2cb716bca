/*
 * Answers the export requests of a painting session: plan, preview, export to a file and the
 * desktop's dialog. Every handler first turns its arguments into a size plan for the document, and
 * that plan drives both the rendering and the report sent back. Preview and export share one
 * rendering path, which refreshes the document's composite, resamples it if the plan asks for
 * another size, and encodes it. Only the file export touches the disk and sets the session's
 * journal context.
 */
#include "application/files/png_output.h"

#include <string>
#include <utility>
#include <vector>

#include "application/creation/document_info_report.h"
#include "application/files/png_encoder.h"
#include "application/geometry/geometry_session.h"
#include "application/geometry/output_size.h"
#include "application/files/png_export_file.h"
#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "common/base64.h"
#include "common/hex_digest.h"
#include "common/sha256.h"
#include "engine/project/png_density.h"
#include "engine/render/display_render.h"

namespace tavelu::application {

namespace {

Result<ExportOutputSize> read_plan(const PaintingSession& session, const json::Value& args) {
  const engine::Document& document = session.document;
  return read_export_output_size(document.width, document.height, document.document_info, args);
}

Status check_export_contact(const PaintingSession& session) { return refuse_during_contact(session, "exporting"); }

// The composite at the plan's size, encoded with the plan's density.
Result<std::vector<std::uint8_t>> render_png(PaintingSession& session, const ExportOutputSize& plan) {
  engine::Document& document = session.document;
  // Must come before the composite is read, since it brings the display up to date. A failure is
  // left in render_error instead of being returned, hence the check that follows.
  engine::render_display_damage(document);
  if (document.display.render_error) return fail(make_action_error("compositing", *document.display.render_error));
  const std::optional<engine::StoredDensity> density = engine::export_png_density(plan.info);
  const std::vector<std::uint32_t>& composite = document.display.composite;
  // At the document's own size the composite goes to the encoder by reference, without a resampled
  // copy.
  if (plan.identity()) return encode_png_with_density(plan.width, plan.height, composite, density);
  auto resampled = resample_export_pixels(session, plan, composite);
  if (!resampled.ok()) return fail(std::move(resampled).error());
  return encode_png_with_density(plan.width, plan.height, *resampled, density);
}

}  // namespace

Result<json::Value> handle_export_plan(PaintingSession& session, Operation, const json::Value& args) {
  auto plan = read_plan(session, args);
  if (!plan.ok()) return fail(std::move(plan).error());
  // Planning is not refused during a contact; the report carries the drawing state instead.
  return estimate_output_bytes(*plan, session.revision, session.contact.drawing());
}

Result<json::Value> handle_export_preview(PaintingSession& session, Operation, const json::Value& args) {
  auto plan = read_plan(session, args);
  if (!plan.ok()) return fail(std::move(plan).error());
  auto png = render_png(session, *plan);
  if (!png.ok()) return fail(std::move(png).error());
  json::Value result = estimate_output_bytes(*plan, session.revision, session.contact.drawing());
  result["mimeType"] = "image/png";
  result["data"] = encode_base64(*png);
  return result;
}

Result<json::Value> handle_export(PaintingSession& session, Operation, const json::Value& args) {
  auto plan = read_plan(session, args);
  if (!plan.ok()) return fail(std::move(plan).error());
  // The cheap refusals come before rendering, so a contact in progress or a forbidden target costs
  // no composite or encoding.
  TAVELU_TRY(check_export_contact(session));
  auto path = read_path_argument(args);
  if (!path.ok()) return fail(std::move(path).error());
  TAVELU_TRY(check_png_export_target(session.file_path, *path));
  auto png = render_png(session, *plan);
  if (!png.ok()) return fail(std::move(png).error());

  // Taken from the encoded bytes in memory, the same ones handed to the writer; the file is not
  // read back.
  const std::string digest = hex_digest_string(sha256(*png));
  // The target may have changed during rendering. The writer repeats only the checks on the target
  // itself, so the comparison with the session's project has to be repeated here.
  TAVELU_TRY(check_png_export_target(session.file_path, *path));
  TAVELU_TRY(write_file_via_unique_temp(*path, *png));

  // Reports and journals the path as the caller wrote it, not its resolved form.
  const std::string path_text = args["path"].get<std::string>();
  json::Value result = estimate_output_bytes(*plan, session.revision, session.contact.drawing());
  result["path"] = path_text;
  result["sha256"] = digest;
  // Set only once the file is in place, so a failed export leaves the earlier context untouched.
  session.journal_context = json::Value{
      {"export",
       {{"path", path_text},
        {"sha256", digest},
        {"width", plan->width},
        {"height", plan->height},
        {"document_info", build_document_info_json(plan->info, plan->width, plan->height)},
        {"method", resample_method_name(plan->method)}}}};
  return result;
}

Result<json::Value> handle_export_dialog(PaintingSession& session, Operation, const json::Value& args) {
  if (session.client_name != desktop_client)
    return fail(new_action_error("ui_unavailable", "Export options require the desktop"));
  TAVELU_TRY(check_export_contact(session));
  // Missing parameters become an empty object, which asks for the default plan. A "parameters" key
  // that is present is passed on as it is, so a value that is not an object is refused by the
  // plan.
  const auto given = args.is_object() ? args.find("parameters") : args.end();
  const json::Value parameters = given != args.end() ? *given : json::Value::object();
  auto plan = read_plan(session, parameters);
  if (!plan.ok()) return fail(std::move(plan).error());
  // Queued only after the plan was accepted. The desktop receives the raw parameters; the computed
  // plan goes only into the reply.
  TAVELU_TRY(session.presentation.push(json::Value{{"id", "canvas.export.open"}, {"value", parameters}}));
  return json::Value{{"queued", true}, {"plan", estimate_output_bytes(*plan, session.revision, session.contact.drawing())}};
}

}  // namespace tavelu::application
