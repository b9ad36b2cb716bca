/*
 * Samples color histograms along two paths. A request for a graph node goes to the engine with its
 * view and port, and only if it names the current document and revision. A request for a layer or
 * the composite picks a plane of pixels and hands it to the compositor directly. Arguments are
 * read and a contact in progress is refused before either path starts, and both paths end in the
 * same result builder, then add the keys that belong to their source.
 */
#include "application/compositing/histogram_actions.h"

#include <algorithm>
#include <string>
#include <utility>

#include "application/compositing/histogram_arguments.h"
#include "application/session/painting_session.h"
#include "engine/native_backend.h"
#include "engine/render/display_render.h"

namespace tavelu::application {
namespace {

using json::Value;

// The length is part of the parameter type, so only an array of exactly 256 counts compiles.
Value bins(const std::uint64_t (&counts)[256]) {
  Value list = Value::array();
  for (const std::uint64_t count : counts) list.push_back(count);
  return list;
}

// "code: message" from the compositor's road, as an error of that code.
ActionError coded_error(const std::string& text, std::string_view fallback_code) {
  // The text before the first ": " counts as a code only if it is made of lowercase letters and
  // underscores. "device_lost: no queue" becomes code device_lost with message "no queue"; "Error
  // 5: failed" has a capital, a space and a digit, so the whole text is kept under the fallback
  // code.
  const std::size_t colon = text.find(": ");
  const std::string code = colon == std::string::npos ? std::string() : text.substr(0, colon);
  const bool snake = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || c == '_';
  });
  if (!snake) return make_action_error(fallback_code, text);
  return make_action_error(code, text.substr(colon + 2));
}

Result<Value> node_histogram(PaintingSession& session, const HistogramSource& source) {
  engine::Document& document = session.document;
  // The node was chosen in one state of one document, so both values must match before its ID is
  // used. A request made at revision 7 is refused once the session is at 8.
  if (source.document_identity != document.identity || source.document_revision != session.revision)
    return fail(new_action_error("histogram_stale", "Histogram node selection belongs to another document or revision"));
  const engine::NativeBackend* backend = document.compositing.backend.get();
  if (backend == nullptr || !backend->has_histogram_plan())
    return fail(new_action_error("histogram_plan_unavailable", "Compositor histogram plan sampling is unavailable"));
  const bool input = source.kind == HistogramSourceKind::node_input;
  auto sampled = engine::sample_histogram(document, source.graph_view, source.node_id,
                                          input ? engine::HistogramPort::input : engine::HistogramPort::output,
                                          source.input_index, source.max_samples);
  if (!sampled.ok()) return fail(make_action_error("histogram_node", std::move(sampled).error()));
  const bool actual = source.graph_view == engine::HistogramGraphView::actual;
  Value answer = build_histogram_result_json(session, "node", source.max_samples, sampled->counts);
  answer["graph_view"] = actual ? "actual" : "source";
  answer["node_id"] = source.node_id;
  answer["resolved_node_id"] = sampled->resolved_node_id;
  answer["graph_enabled"] = sampled->graph_enabled;
  answer["evaluation"] = actual ? "actual_plan" : "source_declaration";
  answer["port"] = input ? "input" : "output";
  // Left out for an output port, where the argument reader refuses the key and the field only
  // holds its default of 0.
  if (input) answer["input_index"] = source.input_index;
  return answer;
}

Result<Value> plane_histogram(PaintingSession& session, const HistogramSource& source) {
  engine::Document& document = session.document;
  const bool layer = source.kind == HistogramSourceKind::layer;
  const engine::Raster* raster = nullptr;
  if (layer) {
    const auto& records = document.layers.records;
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const engine::LayerRecord& record) { return record.id == source.layer_id; });
    if (found == records.end()) return fail(new_action_error("histogram_source", "Histogram layer ID does not exist"));
    // Records and rasters run in parallel: the position of the record with this ID is the index of
    // its raster.
    raster = &document.layers.rasters[static_cast<std::size_t>(found - records.begin())];
  }
  // The local shared pointer keeps the compositor alive until sampling is done.
  const std::shared_ptr<engine::NativeBackend> backend = find_session_compositor(session).backend;
  if (backend == nullptr || !backend->has_histogram_compute())
    return fail(new_action_error("histogram_unavailable", "Native histogram sampling is unavailable"));
  std::span<const std::uint32_t> pixels;
  if (layer) {
    // A layer is sampled from its own stored pixels, so nothing is rendered for it.
    pixels = raster->pixels;
  } else {
    // The composite must be brought up to date before it is read. If a render error is recorded
    // afterwards, it is returned and no pixels are sampled.
    engine::render_display_damage(document);
    if (document.display.render_error) return fail(make_action_error("compositing", *document.display.render_error));
    pixels = document.display.composite;
  }
  const auto width = static_cast<std::uint32_t>(document.width);
  // The width is passed twice because the rows are packed, which makes the stride equal to the
  // width.
  const HistogramRequest request{{TAVELU_ABI_VERSION, sizeof(HistogramRequest)},
                                 width, static_cast<std::uint32_t>(document.height), width, source.max_samples};
  // The request describes the whole document, so the plane must cover it: a document of 100 by 50
  // needs at least 5000 pixels here.
  if (pixels.size() < document.pixel_count())
    return fail(new_action_error("histogram_parameters", "Invalid histogram dimensions, stride or sample budget"));
  auto counts = backend->compute_histogram(pixels, request);
  if (!counts.ok()) return fail(coded_error(counts.error(), "histogram_sample"));
  Value answer = build_histogram_result_json(session, layer ? "layer" : "composite", source.max_samples, *counts);
  if (layer) answer["layer_id"] = source.layer_id;
  return answer;
}

}  // namespace

Result<Value> handle_histogram_sample(PaintingSession& session, const Value& args) {
  auto source = read_histogram_source_arguments(args);
  if (!source.ok()) return fail(std::move(source).error());
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before sampling a histogram"));
  if (source->kind == HistogramSourceKind::node_input || source->kind == HistogramSourceKind::node_output)
    return node_histogram(session, *source);
  return plane_histogram(session, *source);
}

Value build_histogram_result_json(const PaintingSession& session, std::string_view source, std::uint32_t max_samples,
                                  const HistogramCounts& counts) {
  const engine::Document& document = session.document;
  const std::uint64_t total = document.pixel_count();
  // The grid may visit fewer points than there are pixels, and exact is true only when the two
  // numbers are equal. For 10000 pixels, 2500 planned samples and 2400 counted ones, it reports
  // exact as false and 100 ignored transparent pixels.
  return Value{{"document_identity", document.identity},
               {"revision", session.revision},
               {"source", std::string(source)},
               {"width", document.width},
               {"height", document.height},
               {"total_pixels", total},
               {"max_samples", max_samples},
               {"sampling", "grid_centers"},
               {"grid_width", counts.columns},
               {"grid_height", counts.rows},
               {"sampled_pixels", counts.planned},
               {"nontransparent_pixels", counts.counted},
               {"ignored_transparent_pixels", counts.planned - counts.counted},
               {"exact", counts.planned == total},
               {"red", bins(counts.red)},
               {"green", bins(counts.green)},
               {"blue", bins(counts.blue)},
               {"rgb", bins(counts.combined)}};
}

}  // namespace tavelu::application
