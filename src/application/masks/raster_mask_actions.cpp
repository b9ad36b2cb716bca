/*
 * Carries out the raster mask operations on the session's document. handle_raster_mask_action
 * checks the arguments, answers the two reads, and then refuses to go on while a contact is
 * active. Setting the paint target and loading a mask as the selection answer without a render;
 * the other edits go through edit_masks and are rendered before the answer is built. Engine calls
 * report plain strings, which mask_status and mask_result turn into raster_mask errors on the way
 * out.
 */
#include "application/masks/raster_mask_actions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "application/layers/layer_arguments.h"
#include "application/masks/mask_arguments.h"
#include "application/masks/raster_mask_json.h"
#include "application/selection/selection_commit.h"
#include "application/session/edit_rollback.h"
#include "application/session/painting_session.h"
#include "engine/history/history.h"
#include "engine/masks/mask_editing.h"
#include "engine/masks/mask_samples.h"

namespace tavelu::application {

namespace {

using Op = Operation;
using Samples = engine::MaskPlane::Samples;

// Applies to each axis separately, so a snapshot without width and height holds at most 64 x 64 =
// 4096 samples.
constexpr std::uint32_t default_snapshot_side = 64;

// The pointer leads into the document's own list, so it must not be kept across an edit that
// changes the planes. Null means no mask has this id.
const engine::MaskPlane* find_plane(const engine::Document& document, std::uint64_t mask_id) {
  const auto& planes = document.masks.planes;
  const auto found = std::find_if(planes.begin(), planes.end(), [&](const engine::MaskPlane& p) { return p.id == mask_id; });
  return found != planes.end() ? &*found : nullptr;
}

const engine::MaskMetadata* find_metadata(const engine::Document& document, std::uint64_t mask_id) {
  const auto& items = document.masks.state.items;
  const auto found = std::find_if(items.begin(), items.end(), [&](const engine::MaskMetadata& m) { return m.id == mask_id; });
  return found != items.end() ? &*found : nullptr;
}

Status mask_status(Result<void, std::string> done) {
  if (!done.ok()) return fail(raster_mask_error(std::move(done).error()));
  return {};
}

template <typename T>
Result<T> mask_result(Result<T, std::string> done) {
  if (!done.ok()) return fail(raster_mask_error(std::move(done).error()));
  return std::move(done).value();
}

// Returns an owned copy, so the samples given to a mask do not depend on the selection staying in
// place.
Result<std::vector<std::uint8_t>> copy_selection_samples(const engine::Document& document) {
  if (!document.selection.current)
    return fail(new_action_error("selection_empty", "An active selection is required to replace mask samples"));
  const engine::SelectionCoverage& coverage = document.selection.current->coverage;
  return std::vector<std::uint8_t>(coverage.begin(), coverage.end());
}

// A window of raw samples, clipped to the canvas; reading leaves a contact alone.
Result<json::Value> snapshot_mask(const PaintingSession& session, std::optional<std::uint64_t> mask_id,
                                  const json::Value& args) {
  const engine::Document& document = session.document;
  if (!mask_id) return fail(missing_raster_mask_error());
  const std::uint64_t x = read_u32_member(args, "x").value_or(0);
  const std::uint64_t y = read_u32_member(args, "y").value_or(0);
  // Checked before the sizes are clipped: with the origin inside the canvas, the subtractions
  // below cannot wrap and leave at least 1.
  if (x >= document.width || y >= document.height)
    return fail(raster_mask_error("Mask snapshot origin is outside the canvas"));
  // On a canvas 100 wide, x = 80 with no width given yields min(64, 100 - 80) = 20 columns. A
  // requested width of 0 is kept and gives an empty sample list.
  const std::uint64_t width =
      std::min<std::uint64_t>(read_u32_member(args, "width").value_or(default_snapshot_side), document.width - x);
  const std::uint64_t height =
      std::min<std::uint64_t>(read_u32_member(args, "height").value_or(default_snapshot_side), document.height - y);
  const engine::MaskPlane* plane = find_plane(document, *mask_id);
  if (plane == nullptr) return fail(missing_raster_mask_error());
  json::Value samples = json::Value::array();
  const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&plane->samples);
  const auto* values = std::get_if<engine::MaskPlane::Explicit>(&plane->samples);
  // Explicit samples lie row by row over the full canvas, so the stride is the document width and
  // not the window's: row 2, column 3 on a canvas 100 wide is index 203. A uniform plane stores
  // one value, repeated here for each pixel of the window.
  for (std::uint64_t row = y; row < y + height; ++row)
    for (std::uint64_t column = x; column < x + width; ++column)
      samples.push_back(uniform ? uniform->value : (*values)[row * document.width + column]);
  return json::Value{{"mask_id", *mask_id}, {"x", x},           {"y", y},
                     {"width", width},      {"height", height}, {"encoding", "a8"},
                     {"samples", std::move(samples)},           {"revision", session.revision}};
}

Result<json::Value> query_masks(const PaintingSession& session, std::optional<std::uint64_t> mask_id) {
  json::Value state = build_raster_mask_json(session.document);
  if (mask_id) {
    // An unknown id is an error and not an empty list, so a caller can tell a missing mask from a
    // document without masks.
    if (find_plane(session.document, *mask_id) == nullptr) return fail(missing_raster_mask_error());
    json::Value kept = json::Value::array();
    for (json::Value& item : state["items"])
      if (item["id"] == *mask_id) kept.push_back(std::move(item));
    state["items"] = std::move(kept);
  }
  state["revision"] = session.revision;
  return state;
}

// "selection" copies the selection; "hide_all" hides everything; anything
// else reveals everything.
Result<Samples> initial_samples(const engine::Document& document, const json::Value& args) {
  // A source that is absent or not a string is not reported; it ends in the last return with the
  // value 255.
  const auto source = args.is_object() ? args.find("source") : args.end();
  const std::string name = source != args.end() && source->is_string() ? source->get<std::string>() : std::string();
  if (name == "selection") {
    auto copied = copy_selection_samples(document);
    if (!copied.ok()) return fail(std::move(copied).error());
    return Samples(std::move(copied).value());
  }
  return Samples(engine::MaskPlane::Uniform{static_cast<std::uint8_t>(name == "hide_all" ? 0 : 255)});
}

// One undo step inside a layer history group. Should anything fail once the
// group is open, every step recorded in it is taken back before it is
// dropped, so no mask stays without its history.
Result<std::uint64_t> create_mask(engine::Document& document, const json::Value& args) {
  // Owner and samples are settled before the history group opens, so a fault in either leaves the
  // history untouched.
  auto owner = read_mask_owner_argument(args);
  if (!owner.ok()) return fail(std::move(owner).error());
  auto samples = initial_samples(document, args);
  if (!samples.ok()) return fail(std::move(samples).error());
  // An absent select compares unequal to false and so counts as true; just an explicit false keeps
  // the new mask from being selected.
  const bool select = read_bool_member(args, "select") != false;
  // Taken before the group opens, so that a rollback leads to the state before the whole creation.
  const EditRollbackPoint mark = mark_edit_rollback(document);
  TAVELU_TRY(mask_status(engine::open_layer_history_group(document)));
  auto created = engine::create_raster_mask(document, *owner, *samples, select);
  // A failed creation is carried in closed without closing the group, so that it and a failed
  // close share the cleanup below.
  Result<void, std::string> closed = created.ok() ? engine::close_layer_history_group(document)
                                                  : Result<void, std::string>(fail(std::move(created).error()));
  if (!closed.ok()) {
    const auto& group = document.history.open_group;
    // The rollback has to run while the group still holds its entries; an empty group has nothing
    // to take back.
    if (group && !group->entries.empty()) roll_back_edit(document, mark);
    document.history.open_group.reset();
    return fail(raster_mask_error(std::move(closed).error()));
  }
  return *created;
}

Status set_properties(engine::Document& document, std::uint64_t mask_id, const json::Value& args) {
  const engine::MaskMetadata* stored = find_metadata(document, mask_id);
  if (stored == nullptr) return fail(missing_raster_mask_error());
  // Works on a copy of the stored record, so members absent from args keep their values and the
  // document changes only through the engine call. A density above 255 or a feather radius above
  // the limit is passed over like an absent one: density 300 with enabled false changes enabled
  // alone.
  engine::MaskMetadata properties = *stored;
  if (const auto enabled = read_bool_member(args, "enabled")) properties.enabled = *enabled;
  if (const auto linked = read_bool_member(args, "linked")) properties.linked = *linked;
  if (const auto density = read_u32_member(args, "density"); density && *density <= 255)
    properties.density = static_cast<std::uint8_t>(*density);
  if (const auto feather = read_u32_member(args, "feather_radius_px"); feather && *feather <= engine::kMaxMaskFeatherRadius)
    properties.feather_radius_px = static_cast<std::uint16_t>(*feather);
  auto set = engine::set_mask_properties(document, properties);
  if (!set.ok()) return fail(raster_mask_error(std::move(set).error()));
  return {};
}

// Here an out-of-range number is an error, unlike density in set_properties: 255 is accepted, 256
// is refused. A missing value gets a message of its own.
Result<std::uint8_t> fill_value(const json::Value& args) {
  if (!args.is_object() || !args.contains("value")) return fail(invalid_arguments_error("args is missing value"));
  const auto value = read_u32_member(args, "value");
  if (!value || *value > 255) return fail(invalid_arguments_error("args.value is out of range"));
  return static_cast<std::uint8_t>(*value);
}

Status replace_samples(engine::Document& document, std::uint64_t mask_id, const Samples& samples) {
  auto replaced = engine::replace_raster_mask_samples(document, mask_id, samples);
  if (!replaced.ok()) return fail(raster_mask_error(std::move(replaced).error()));
  return {};
}

// The mask's samples (raw, or the coverage it applies) become the current
// selection; the old current one, else the old previous one, the previous.
Status load_mask_as_selection(PaintingSession& session, std::uint64_t mask_id, const json::Value& args) {
  engine::Document& document = session.document;
  std::vector<std::uint8_t> samples;
  // Just an explicit true asks for the effective coverage; an absent member takes the raw branch.
  if (read_bool_member(args, "effective") == true) {
    auto effective = mask_result(engine::effective_mask_samples(document, mask_id));
    if (!effective.ok()) return fail(std::move(effective).error());
    if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&*effective)) {
      // The encoder is given one sample per pixel, so a uniform value is spread out first: on a
      // 100 x 50 canvas it becomes 5000 equal bytes.
      samples.assign(document.pixel_count(), uniform->value);
    } else {
      samples = std::get<engine::MaskPlane::Explicit>(std::move(effective).value());
    }
  } else {
    auto raw = mask_result(engine::raw_mask_samples(document, mask_id));
    if (!raw.ok()) return fail(std::move(raw).error());
    samples = std::move(raw).value();
  }
  auto encoded = mask_result(engine::encode_selection_wire(document.width, document.height, std::move(samples)));
  if (!encoded.ok()) return fail(std::move(encoded).error());
  // With current A and previous B, loading mask M gives current M and previous A; with no current,
  // it gives M and B. The previous plane is picked before the call because old refers to the
  // document's live selection.
  const engine::SelectionState& old = document.selection;
  engine::SharedSelectionWire previous = old.current ? old.current : old.previous;
  return mask_status(check_selection_dimensions(session, std::move(encoded).value(), std::move(previous)));
}

// Carries what the answer needs from an edit. mask_id starts as the id from the arguments and is
// replaced by the new one on creation; added holds extra members for the result.
struct MaskEdit {
  std::optional<std::uint64_t> mask_id;  // reported in the answer
  json::Value added = json::Value::object();
};

// The edits whose damage is rendered before they answer.
Result<MaskEdit> edit_masks(engine::Document& document, Op operation, std::optional<std::uint64_t> mask_id,
                            const json::Value& args) {
  MaskEdit edit{mask_id};
  if (operation == Op::mask_create) {
    auto created = create_mask(document, args);
    if (!created.ok()) return fail(std::move(created).error());
    edit.mask_id = *created;
    return edit;
  }
  if (operation == Op::mask_properties) {
    if (!mask_id) return fail(missing_raster_mask_error());
    TAVELU_TRY(set_properties(document, *mask_id, args));
    return edit;
  }
  // The selection is looked at before the id, so a request lacking both answers selection_empty.
  if (operation == Op::mask_from_selection) {
    auto selection = copy_selection_samples(document);
    if (!selection.ok()) return fail(std::move(selection).error());
    if (!mask_id) return fail(missing_raster_mask_error());
    TAVELU_TRY(replace_samples(document, *mask_id, Samples(std::move(selection).value())));
    return edit;
  }
  // The id is looked at before the value, so a request lacking both answers that the mask does not
  // exist.
  if (operation == Op::mask_fill) {
    if (!mask_id) return fail(missing_raster_mask_error());
    auto value = fill_value(args);
    if (!value.ok()) return fail(std::move(value).error());
    TAVELU_TRY(replace_samples(document, *mask_id, engine::MaskPlane::Uniform{*value}));
    return edit;
  }
  // Delete, invert and apply are left, and all three need an id, so one check serves them.
  if (!mask_id) return fail(missing_raster_mask_error());
  switch (operation) {
    case Op::mask_delete:
      TAVELU_TRY(mask_status(engine::delete_raster_mask(document, *mask_id)));
      return edit;
    case Op::mask_invert: {
      auto inverted = mask_result(engine::inverted_mask_samples(document, *mask_id));
      if (!inverted.ok()) return fail(std::move(inverted).error());
      // Inverting computes new samples first and stores them through the same replacement as a
      // fill, so a failed computation changes nothing.
      TAVELU_TRY(replace_samples(document, *mask_id, *inverted));
      return edit;
    }
    default: {  // mask_apply
      const engine::MaskMetadata* mask = find_metadata(document, *mask_id);
      // The owner id is read before the apply call, because mask points into the document's list
      // and the edit may change that list. Without metadata the id is 0, and the engine call still
      // decides whether the apply succeeds.
      const std::uint64_t owner = mask != nullptr ? mask->owner.id : 0;
      TAVELU_TRY(mask_status(engine::apply_raster_mask(document, *mask_id)));
      edit.added = json::Value{{"layer_id", owner}, {"bake_mode", "raw_alpha"}};
      return edit;
    }
  }
}

}  // namespace

Result<json::Value> handle_raster_mask_action(PaintingSession& session, Operation operation, const json::Value& args) {
  // Runs here too, so a direct call gets the same argument check as one that came through the
  // route.
  TAVELU_TRY(read_mask_target_argument(operation, args));
  const std::optional<std::uint64_t> mask_id = read_mask_id(args);
  // Both reads come before the idle check, which is what lets them answer during a contact.
  if (operation == Op::mask_snapshot) return snapshot_mask(session, mask_id, args);
  if (operation == Op::mask_query) return query_masks(session, mask_id);
  if (!session_is_idle(session))
    return fail(stroke_active_error("Finish the current contact before editing raster masks"));
  // Has to stay ahead of edit_masks, whose switch takes an operation it does not name for
  // mask_apply.
  if (!is_raster_mask_operation(operation)) return fail(wrong_mask_handler_error());

  engine::Document& document = session.document;
  // These change no pixels the display shows, so they answer at once.
  if (operation == Op::mask_target) {
    auto target = read_paint_target_argument(args);
    if (!target.ok()) return fail(std::move(target).error());
    TAVELU_TRY(mask_status(engine::set_mask_paint_target(document, *target)));
    // The mask id is optional for this operation, and the answer leaves it out when none was
    // given.
    return build_mask_action_result(document, mask_id);
  }
  if (operation == Op::mask_to_selection) {
    if (!mask_id) return fail(missing_raster_mask_error());
    TAVELU_TRY(load_mask_as_selection(session, *mask_id, args));
    return build_mask_action_result(document, mask_id);
  }

  // Has to be taken before the edit, since the render below is handed it as the state that came
  // before.
  const EditRollbackPoint mark = mark_edit_rollback(document);
  auto edit = edit_masks(document, operation, mask_id, args);
  if (!edit.ok()) return fail(std::move(edit).error());
  TAVELU_TRY(render_committed_edit(session, mark, "mask_render"));
  // Built after the render succeeds, so it describes the finished edit. The extra members are
  // merged last: for mask_apply, layer_id and bake_mode join raster_masks and mask_id.
  json::Value result = build_mask_action_result(document, edit->mask_id);
  for (auto& [key, value] : edit->added.items()) result[key] = std::move(value);
  return result;
}

}  // namespace tavelu::application
