/*
 * Runs the selection operations on a session's document. The computing operations share one path:
 * read the arguments, find the painting library's kernel, let it fill a blank plane from the
 * current selection, then commit that plane. A failure before the commit leaves the current
 * selection in place. Deselect and reselect commit without a kernel, and reading the selection
 * commits nothing. The views given to the kernels borrow the document's memory, so they must be
 * used up before the commit replaces it.
 */
#include "application/selection/selection_actions.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "application/selection/selection_arguments.h"
#include "application/selection/selection_commit.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/workbench/sampling_state.h"
#include "common/action_error_json.h"
#include "engine/forms/selection.h"
#include "engine/render/display_render.h"
#include "engine/transform/kernel_views.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// The painting library's selection table; the library stays loaded while held.
struct SelectionKernels {
  // The table lies inside the library, so a caller keeps this whole struct until its kernel call
  // has returned, not just the table pointer.
  std::shared_ptr<const plugins::PluginLibrary> library;
  const SelectionTableV1* table = nullptr;
};

// Gives a null table when the registry, the plugin, its library or the selection table is absent.
// Callers also test the one kernel they need, since a table can be present with that entry null.
SelectionKernels find_selection_kernels(const PaintingSession& session) {
  if (session.registry == nullptr) return {};
  const std::shared_ptr<NativePlugin> plugin = session.registry->find_loaded_plugin("painting");
  std::shared_ptr<const plugins::PluginLibrary> library = plugin != nullptr ? plugin->bound_library() : nullptr;
  if (library == nullptr || !library->tables().selection) return {};
  // Taken before the library pointer is moved. The move hands over ownership and leaves the
  // library where it is, so the address stays valid.
  const SelectionTableV1* table = &*library->tables().selection;
  return SelectionKernels{std::move(library), table};
}

// The current plane with stride = width, or all zeros without one.
MaskView current_view(const engine::Document& document) {
  // The view points into the coverage of the current selection and owns nothing; it is valid only
  // while that selection object lives.
  const engine::SelectionWire* current = document.selection.current.get();
  if (current == nullptr) return MaskView{};
  return MaskView{current->coverage.data(), current->coverage.size(), static_cast<std::uint32_t>(current->width),
                  static_cast<std::uint32_t>(current->height), static_cast<std::uint32_t>(current->width), 0};
}

RasterView raster_view(const std::vector<std::uint32_t>& pixels, const engine::Document& document) {
  const auto width = static_cast<std::uint32_t>(document.width), height = static_cast<std::uint32_t>(document.height);
  // The view wants a mutable pointer, hence the cast. The views made here serve as kernel sources,
  // while results go to a separate plane. The vector must not be resized while the view is in use.
  return RasterView{const_cast<std::uint32_t*>(pixels.data()), pixels.size(), width, height, width, 0, 0, 0};
}

// One zero per document pixel: the kernel's output buffer, kept apart from the current selection
// so that a failed kernel damages nothing.
engine::SelectionCoverage blank_plane(const engine::Document& document) {
  return engine::SelectionCoverage(document.pixel_count(), 0);
}

// The kernel's plane as the new current selection, committed.
Result<json::Value> commit_plane(PaintingSession& session, engine::SelectionCoverage plane, std::string_view code) {
  // `code` names the calling operation and is used only for an encoding failure; an error from the
  // commit keeps its own code. The canvas state is built last so that it shows the new selection.
  auto wire = engine::encode_selection_wire(session.document.width, session.document.height, std::move(plane));
  if (!wire.ok()) return fail(make_action_error(code, std::move(wire).error()));
  TAVELU_TRY(commit_selection(session, std::move(wire).value()));
  return build_canvas_state_json(session);
}

// A selection can exist with zero coverage everywhere, so a null test alone does not tell whether
// anything is selected.
bool any_selected(const engine::Document& document) {
  const engine::SelectionWire* current = document.selection.current.get();
  return current != nullptr &&
         std::any_of(current->coverage.begin(), current->coverage.end(), [](std::uint8_t v) { return v != 0; });
}

Result<json::Value> select_shape(PaintingSession& session, Op operation, const json::Value& args) {
  SelectionShape shape{};
  // Declared outside the branch because shape.points borrows its storage until the kernel has run.
  ShapeRequest request;
  if (operation == Op::selection_shape) {
    auto read = read_shape_request(args);
    if (!read.ok()) return fail(std::move(read).error());
    request = std::move(read).value();
    shape = SelectionShape{request.kind,  read_selection_mode(args), request.x, request.y, request.width,
                           request.height, nullptr,                  0};
    // An empty point list keeps the null pointer and zero count set above.
    if (!request.points.empty()) {
      shape.points = request.points.data();
      // The points are flat x, y pairs: a triangle has 6 floats and a count of 3.
      shape.point_count = request.points.size() / 2;
    }
  } else {
    // Select all and invert read no arguments. Invert can use the replace mode because the kernel
    // receives the current selection separately.
    shape.kind = operation == Op::select_all ? TAVELU_SHAPE_ALL : TAVELU_SHAPE_INVERT;
    shape.mode = TAVELU_SELECTION_REPLACE;
  }
  const SelectionKernels kernels = find_selection_kernels(session);
  if (kernels.table == nullptr || kernels.table->selection_shape == nullptr)
    return fail(new_action_error("selection_geometry", engine::kNoSelectionGeometryMessage));
  const engine::Document& document = session.document;
  engine::SelectionCoverage plane = blank_plane(document);
  const MaskView current = current_view(document);
  // The kernels report success as 0. On any other value the plane is dropped uncommitted.
  if (kernels.table->selection_shape(&shape, &current, plane.data(), plane.size(),
                                     static_cast<std::uint32_t>(document.width),
                                     static_cast<std::uint32_t>(document.height)) != 0)
    return fail(new_action_error("selection_geometry", "Selection geometry failed"));
  return commit_plane(session, std::move(plane), "selection_geometry");
}

Result<json::Value> select_layer_alpha(PaintingSession& session, const json::Value& args) {
  // Refused during a contact or an open history group, whereas colour selection finishes the
  // contact itself and goes on.
  if (session.contact.active() || session.document.history.open_group)
    return fail(new_action_error("stroke_active", "Lift the pen before selecting painted pixels."));
  // Arguments are read before the kernel is looked up, so a wrong layer ID is reported as such
  // even when the library lacks the kernel.
  auto sources = read_alpha_layer_indices(session.document, args);
  if (!sources.ok()) return fail(std::move(sources).error());
  const std::uint32_t mode = read_selection_mode(args);
  const SelectionKernels kernels = find_selection_kernels(session);
  if (kernels.table == nullptr || kernels.table->select_alpha == nullptr)
    return fail(new_action_error(
        "selection_alpha_unavailable",
        "The installed painting library cannot select painted pixels. Update the painting plugin."));
  const engine::Document& document = session.document;
  std::vector<RasterView> views;
  json::Value layer_ids = json::Value::array();
  // The indices come checked from read_alpha_layer_indices and address rasters and records alike.
  // The IDs are collected for the answer in the order they were asked for.
  for (std::uint64_t index : *sources) {
    views.push_back(raster_view(document.layers.rasters[index].pixels, document));
    layer_ids.push_back(document.layers.records[index].id);
  }
  engine::SelectionCoverage plane = blank_plane(document);
  const MaskView current = current_view(document);
  if (kernels.table->select_alpha(views.data(), views.size(), mode, &current, plane.data(), plane.size()) != 0)
    return fail(new_action_error("selection_alpha", "Could not read the layer transparency."));
  // An empty result is refused before the commit, so the old selection survives. Intersecting a
  // selection with a layer that has no paint inside it ends here.
  if (std::all_of(plane.begin(), plane.end(), [](std::uint8_t v) { return v == 0; }))
    return fail(new_action_error("selection_empty", "No painted pixels would remain selected."));
  // Only the failure matters here: the canvas state from commit_plane is dropped for a smaller
  // answer, whose revision is read after the commit.
  auto committed = commit_plane(session, std::move(plane), "selection_alpha");
  if (!committed.ok()) return fail(std::move(committed).error());
  const auto mode_argument = args.find("mode");
  return json::Value{{"layer_ids", std::move(layer_ids)},
                     {"mode", mode_argument != args.end() && mode_argument->is_string() ? *mode_argument
                                                                                        : json::Value("replace")},
                     {"revision", session.revision}};
}

Result<json::Value> select_edges(PaintingSession& session, Op operation, const json::Value& args) {
  // Asks only that a selection exists; one with zero coverage everywhere passes, unlike in Grow
  // and Similar.
  if (session.document.selection.current == nullptr)
    return fail(new_action_error("selection_empty", "An active selection is required"));
  auto options = read_edge_request(operation, args);
  if (!options.ok()) return fail(std::move(options).error());
  const SelectionKernels kernels = find_selection_kernels(session);
  if (kernels.table == nullptr || kernels.table->selection_edges == nullptr)
    return fail(new_action_error("selection_edges", "Painting library does not support selection edges"));
  engine::SelectionCoverage plane = blank_plane(session.document);
  const MaskView current = current_view(session.document);
  if (kernels.table->selection_edges(&*options, &current, plane.data(), plane.size()) != 0)
    return fail(new_action_error("selection_edges", "Selection edge processing failed"));
  return commit_plane(session, std::move(plane), "selection_edges");
}

Result<json::Value> select_by_color(PaintingSession& session, Op operation, const json::Value& args) {
  auto reference = read_sampling_arguments(session, args, false);
  if (!reference.ok()) return fail(std::move(reference).error());
  const configuration::SelectionSampling& sampling = session.selection_defaults;
  const auto merged_argument = args.find("sample_merged");
  // An explicit reference layer rules out merged sampling, whatever the argument or the session
  // default says. Without one, a boolean argument wins over the default.
  const bool merged = !*reference && (merged_argument != args.end() && merged_argument->is_boolean()
                                          ? merged_argument->get<bool>()
                                          : sampling.sample_merged);
  ColorSelectionOptions options{};
  options.kind = operation == Op::select_color     ? TAVELU_COLOR_SELECT_SEED
                 : operation == Op::grow_selection ? TAVELU_COLOR_SELECT_GROW
                                                   : TAVELU_COLOR_SELECT_SIMILAR;
  if (operation == Op::select_color) {
    auto seed = read_seed_argument(args);
    if (!seed.ok()) return fail(std::move(seed).error());
    // The reader checked the seed only against the largest side allowed; this is the check against
    // the actual canvas. On a canvas 640 wide, x = 639 passes and x = 640 is refused.
    if (seed->first >= session.document.width || seed->second >= session.document.height)
      return fail(invalid_arguments_error("Color selection seed is outside the canvas"));
    options.x = seed->first;
    options.y = seed->second;
    options.mode = read_selection_mode(args);
  } else {
    if (!any_selected(session.document))
      return fail(new_action_error("selection_empty", "Grow and Similar require a nonempty selection"));
    // Grow and Similar extend what is selected, so a "mode" argument has no effect on them.
    options.mode = TAVELU_SELECTION_ADD;
  }
  auto tolerance = read_tolerance_argument(args);
  if (!tolerance.ok()) return fail(std::move(tolerance).error());
  // Only an absent tolerance takes the session default; an explicit 0 stays 0.
  options.tolerance = tolerance->value_or(sampling.tolerance);
  const auto contiguous = args.find("contiguous");
  options.contiguous = (contiguous != args.end() && contiguous->is_boolean() ? contiguous->get<bool>()
                                                                            : sampling.contiguous)
                           ? 1
                           : 0;
  // Runs after the argument checks, so a refused call does not end the contact, and before the
  // source pixels and current selection are picked, so the kernel sees what the finished contact
  // left.
  finish_active_contact_quietly(session);
  const SelectionKernels kernels = find_selection_kernels(session);
  if (kernels.table == nullptr || kernels.table->select_color == nullptr)
    return fail(new_action_error("selection_color", "Painting library does not support color selection"));
  engine::Document& document = session.document;
  // The active layer is the source unless a reference layer or merged sampling replaces it below.
  const std::vector<std::uint32_t>* source = &document.layers.rasters[document.layers.active].pixels;
  if (*reference) {
    source = &document.layers.rasters[**reference].pixels;
  } else if (merged) {
    // Brings the composite up to date before it is sampled. The render error is tested afterwards
    // because it is kept in the document's display state.
    engine::render_display_damage(document);
    if (document.display.render_error) return fail(make_action_error("selection_color", *document.display.render_error));
    source = &document.display.composite;
  }
  const RasterView view = raster_view(*source, document);
  engine::SelectionCoverage plane = blank_plane(document);
  const MaskView current = current_view(document);
  if (kernels.table->select_color(&options, &view, &current, plane.data(), plane.size()) != 0)
    return fail(new_action_error("selection_color", "Color selection failed"));
  return commit_plane(session, std::move(plane), "selection_color");
}

Result<json::Value> read_selection(const PaintingSession& session) {
  json::Value pair{{"current", nullptr}, {"previous", nullptr}};
  const engine::SelectionState& selection = session.document.selection;
  // Holds pointers to the document's two selection members, so neither is copied before it is
  // written. The answer starts with both keys null, and each is replaced once its value is
  // written.
  for (const auto& [key, plane] : {std::pair{"current", &selection.current}, std::pair{"previous", &selection.previous}}) {
    auto written = engine::write_value(*plane);
    if (!written.ok()) return fail(action_error_from_json_error(std::move(written).error()));
    pair[key] = std::move(written).value();
  }
  return pair;
}

}  // namespace

// Sends each operation to its group; the group functions tell their members apart by the same
// operation value, so a new case here also needs its branch there.
Result<json::Value> handle_selection_action(PaintingSession& session, Operation operation, const json::Value& args) {
  switch (operation) {
    case Op::selection_shape:
    case Op::select_all:
    case Op::invert_selection: return select_shape(session, operation, args);
    case Op::select_layer_alpha: return select_layer_alpha(session, args);
    case Op::deselect: {
      TAVELU_TRY(commit_selection(session, nullptr));
      return build_canvas_state_json(session);
    }
    case Op::reselect: {
      // Tested here because committing a null selection is how deselect clears it.
      if (session.document.selection.previous == nullptr)
        return fail(new_action_error("selection_empty", "No previous selection to restore"));
      TAVELU_TRY(commit_selection(session, session.document.selection.previous));
      return build_canvas_state_json(session);
    }
    case Op::read_selection: return read_selection(session);
    case Op::expand_selection:
    case Op::contract_selection:
    case Op::feather_selection:
    case Op::smooth_selection: return select_edges(session, operation, args);
    case Op::select_color:
    case Op::grow_selection:
    case Op::similar_selection: return select_by_color(session, operation, args);
    default: return fail(new_action_error("internal", "operation routed to wrong plugin"));
  }
}

}  // namespace tavelu::application
