/*
 * Answers searches over the layers, reports which layers are linked, and edits those links. A
 * search is parsed into a LayerQuery, its text is lower-cased once, and each layer is then tested
 * against it by index. A link edit works on a copy of the layer records, which is validated as a
 * whole before it reaches the document through the metadata history. The two queries take the
 * session as const; only handle_layer_links changes it. Layers are reported and linked by id,
 * while lookups in the document go by position.
 */
#include "application/layers/layer_query.h"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "application/layers/layer_arguments.h"
#include "application/layers/layer_results.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "common/json/form.h"
#include "common/unicode_text.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/document/layer_links.h"
#include "engine/document/name_rules.h"
#include "engine/edits/layer_selection.h"
#include "engine/forms/layer_metadata.h"
#include "engine/history/history.h"

namespace tavelu::json {

template <>
struct Form<application::LayerQuery> {
  using Q = application::LayerQuery;
  static constexpr std::string_view name = "LayerQuery";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto flag = codec::optional(codec::boolean);
  // Each field may be left out, and a field left out sets no condition, so an empty object matches
  // every layer.
  static constexpr auto fields = std::tuple{
      field("query", &Q::query, codec::optional(codec::string), FieldRule::optional),
      field("color_label", &Q::color_label, codec::optional(engine::form_of<engine::ColorLabel>), FieldRule::optional),
      field("visible", &Q::visible, flag, FieldRule::optional),
      field("locked", &Q::locked, flag, FieldRule::optional),
      field("alpha_locked", &Q::alpha_locked, flag, FieldRule::optional),
      field("pixel_locked", &Q::pixel_locked, flag, FieldRule::optional),
      field("position_locked", &Q::position_locked, flag, FieldRule::optional),
      field("selected", &Q::selected, flag, FieldRule::optional),
      field("effective_visible", &Q::effective_visible, flag, FieldRule::optional),
  };
};

}  // namespace tavelu::json

namespace tavelu::application {

namespace {

ActionError invalid_query(std::string message) { return make_action_error("invalid_layer_query", std::move(message)); }
// Marks a fault in the arguments themselves; links_error is for an edit refused once the document
// has been looked at.
ActionError invalid_links(std::string_view message) { return new_action_error("invalid_layer_links", message); }
ActionError links_error(std::string message) { return make_action_error("layer_links", std::move(message)); }

// An unset condition accepts both values. False is a real condition: visible false keeps only
// hidden layers.
bool condition_holds(const std::optional<bool>& condition, bool value) { return !condition || *condition == value; }

// Conditions combine with and. The search text must arrive already lower-cased, since only the
// layer's names are lowered here; an empty text skips the name test.
bool layer_matches(const engine::Document& document, std::uint64_t index, const LayerQuery& query,
                   const std::string& lowered) {
  // Records and rasters are parallel lists, so one index has to be valid in both.
  const engine::LayerRecord& record = document.layers.records[index];
  const engine::Raster& raster = document.layers.rasters[index];
  if (!lowered.empty()) {
    // One matching name is enough, and the text may occur anywhere inside it.
    const std::vector<std::string> names = engine::layer_search_names(record.name, index);
    const auto found = [&](const std::string& shown) { return lower_case(shown).find(lowered) != std::string::npos; };
    if (std::none_of(names.begin(), names.end(), found)) return false;
  }
  const auto& selected = document.layers.selected_ids;
  // The active layer counts as selected even when its id is missing from the selected ids.
  const bool is_selected = index == document.layers.active ||
                           std::find(selected.begin(), selected.end(), record.id) != selected.end();
  const bool visible = raster.visible != 0;
  // The locked condition covers all three locks: true needs at least one of them, false needs
  // every one to be off. Effective visibility needs the layer's own flag as well as the engine's
  // answer.
  return (!query.color_label || *query.color_label == record.color_label) &&
         condition_holds(query.visible, visible) &&
         condition_holds(query.locked, record.alpha_locked || record.pixel_locked || record.position_locked) &&
         condition_holds(query.alpha_locked, record.alpha_locked) &&
         condition_holds(query.pixel_locked, record.pixel_locked) &&
         condition_holds(query.position_locked, record.position_locked) &&
         condition_holds(query.selected, is_selected) &&
         condition_holds(query.effective_visible, visible && engine::layer_effectively_visible(document, index));
}

json::Value link_sets_value(const engine::Document& document) {
  json::Value sets = json::Value::array();
  for (const std::vector<std::uint64_t>& set : engine::collect_layer_link_sets(document.layers.records))
    sets.push_back(layer_ids_value(set));
  return sets;
}

// Looks at the document's own history and contact state, which handle_layer_links checks in
// addition to the session being idle.
bool edit_unfinished(const engine::Document& document) {
  return document.history.pending || document.history.open_group || document.contact.bookkeeping.contact.has_value();
}

// Linking joins every set a given layer is in; unlinking takes the given
// layers out and drops sets left with one member.
std::vector<engine::LayerRecord> relinked_records(const std::vector<engine::LayerRecord>& records,
                                                  const std::vector<std::uint64_t>& ids, bool linked) {
  // Edits a copy, so the caller can still validate the result and compare it with the untouched
  // records.
  std::vector<engine::LayerRecord> edited = records;
  const auto given = [&](std::uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  if (linked) {
    // With sets 1, 2 and 3, 4, linking 2 and 3 collects 2, 3, 1, 2, 3, 4 and reduces it to 1, 2,
    // 3, 4. All four records then get that same list, layers 1 and 4 included although they were
    // not named.
    std::vector<std::uint64_t> members = ids;
    for (const engine::LayerRecord& record : records)
      if (given(record.id) && record.links)
        members.insert(members.end(), record.links->layer_ids.begin(), record.links->layer_ids.end());
    // Sorting has to come first: unique drops only neighbouring repeats, and the binary search
    // below needs ordered members.
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    for (engine::LayerRecord& record : edited)
      if (std::binary_search(members.begin(), members.end(), record.id)) record.links = engine::LayerLinks{members, 1};
    return edited;
  }
  // Each record holds its own copy of the member list, so those that stay must be trimmed too.
  // Taking 1 out of 1, 2, 3 leaves 2 and 3 linked to each other; taking out 1 and 2 would leave 3
  // alone, so its link goes as well.
  for (engine::LayerRecord& record : edited) {
    if (!record.links) continue;
    if (given(record.id)) {
      record.links.reset();
      continue;
    }
    std::erase_if(record.links->layer_ids, given);
    if (record.links->layer_ids.size() <= 1) record.links.reset();
  }
  return edited;
}

}  // namespace

// Lower-cases UTF-8 text through ICU, and returns an empty string if the conversion fails. The
// case map is opened on the first call and kept for later ones.
std::string lower_case(std::string_view text) {
  static const auto map = [] {
    UErrorCode status = U_ZERO_ERROR;
    return std::unique_ptr<UCaseMap, void (*)(UCaseMap*)>(ucasemap_open("", 0, &status), ucasemap_close);
  }();
  // Lower-casing can lengthen text, as Ⱥ takes two bytes and ⱥ three. Twenty of them are 40 bytes
  // in a buffer of 56 but need 60, so the first pass overflows and the second runs with exactly
  // 60.
  std::string out(text.size() + 16, '\0');
  for (;;) {
    // Reset on each pass, because ICU functions return at once when handed a status that already
    // holds a failure.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                                static_cast<int32_t>(text.size()), &status);
    // On overflow ICU still reports the full length needed, so one retry has enough room. An
    // exactly full buffer brings only a warning about the missing terminator, which U_SUCCESS
    // accepts.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
  }
}

// Nulls are refused before the form is read, so leaving a field out is the only way to set no
// condition on it.
Result<LayerQuery> read_layer_query_fields(const json::Value& args) {
  const bool has_null =
      args.is_object() && std::any_of(args.begin(), args.end(), [](const json::Value& member) { return member.is_null(); });
  if (!args.is_object() || has_null) return fail(invalid_query("Layer query fields must be a non-null object"));
  LayerQuery query;
  json::Error error;
  if (!json::read_form(args, query, error)) return fail(invalid_query(error.message()));
  // The size is in bytes, not characters: 200 characters of three bytes each make 600 and exceed
  // the 512 named in the message.
  if (query.query && (query.query->size() > max_layer_search_bytes || has_control_code_point(*query.query)))
    return fail(invalid_query("Layer search must be single-line and at most 512 UTF-8 bytes"));
  return query;
}

Status check_layer_query_arguments(const json::Value& args) {
  auto query = read_layer_query_fields(args);
  if (!query.ok()) return fail(std::move(query).error());
  return {};
}

// Parses the arguments again itself, so it does not depend on check_layer_query_arguments having
// run.
Result<json::Value> handle_layer_query(const PaintingSession& session, const json::Value& args) {
  auto read = read_layer_query_fields(args);
  if (!read.ok()) return fail(std::move(read).error());
  const LayerQuery& query = read.value();
  // Lowered once for all layers. Without a search text this is empty, which turns the name test
  // off.
  const std::string lowered = lower_case(query.query.value_or(std::string()));
  const engine::Document& document = session.document;
  json::Value rows = json::Value::array();
  std::vector<std::uint64_t> matching;
  for (std::uint64_t index = 0; index < document.layers.records.size(); ++index) {
    if (!layer_matches(document, index, query, lowered)) continue;
    // Ids and rows are added together, so both lists have the same length and follow the order of
    // the layer records.
    matching.push_back(document.layers.records[index].id);
    rows.push_back(write_layer_state_json(session, index));
  }
  // The total counts all layers and matched only those that passed. The selection, active layer
  // and links describe the whole document, whatever the query.
  return json::Value{{"total", document.layers.records.size()},
                     {"matched", matching.size()},
                     {"layers", std::move(rows)},
                     {"matching_layer_ids", layer_ids_value(matching)},
                     {"revision", session.revision},
                     {"drawing", session.contact.drawing()},
                     {"selected_layer_ids", layer_ids_value(engine::collect_selected_layer_ids(document))},
                     {"active_layer_id", document.layers.records[document.layers.active].id},
                     {"layer_links", link_sets_value(document)}};
}

// If the engine cannot give the layers linked to the active one, the answer holds an empty list
// and the query still succeeds.
json::Value handle_layer_links_query(const PaintingSession& session) {
  const engine::Document& document = session.document;
  const std::uint64_t active_id = document.layers.records[document.layers.active].id;
  auto linked = engine::linked_layer_ids(document.layers.records, active_id);
  return json::Value{{"version", 1},
                     {"revision", session.revision},
                     {"layer_links", link_sets_value(document)},
                     {"active_layer_id", active_id},
                     {"active_linked_layer_ids", linked.ok() ? layer_ids_value(*linked) : json::Value::array()},
                     {"selected_layer_ids", layer_ids_value(engine::collect_selected_layer_ids(document))},
                     {"drawing", session.contact.drawing()}};
}

Status read_layer_links_arguments(const json::Value& args) {
  // Stands in for a missing member, so absent and null take the same path through the checks. The
  // lambda returns a reference to it, so it has to outlive the lambda's calls.
  const json::Value none;
  const auto member = [&](std::string_view key) -> const json::Value& {
    const auto found = args.is_object() ? args.find(key) : args.end();
    return found != args.end() ? *found : none;
  };
  auto ids = read_layer_ids_argument(member("layer_ids"), "invalid_layer_links");
  if (!ids.ok()) return fail(std::move(ids).error());
  if (!member("linked").is_boolean()) return fail(invalid_links("linked requires a boolean"));
  // Only linking needs two ids; a single layer can be unlinked.
  if (member("linked").get<bool>() && ids->size() < 2) return fail(invalid_links("Link at least two raster layers"));
  return {};
}

// Checks arguments, then the session, then the document, and builds the new links last. Each
// refusal comes before the history step, so a failed edit leaves the links as they were.
Result<json::Value> handle_layer_links(PaintingSession& session, const json::Value& args) {
  // Has to come first: the reads of layer_ids and linked below take their values without testing
  // for failure.
  TAVELU_TRY(read_layer_links_arguments(args));
  if (!session_is_idle(session))
    return fail(stroke_active_error("Finish the current contact before changing layer links"));
  const std::vector<std::uint64_t> ids = read_layer_ids_argument(args["layer_ids"], "invalid_layer_links").value();
  const bool linked = args["linked"].get<bool>();
  engine::Document& document = session.document;
  if (edit_unfinished(document)) return fail(links_error("Finish the current contact before editing layer links"));
  {
    // The state before the edit must validate too, so new links are not built on metadata that is
    // already inconsistent.
    auto valid = engine::validate_composition_metadata(engine::snapshot_document_state(document));
    if (!valid.ok()) return fail(links_error(std::move(valid).error()));
  }
  const std::vector<engine::LayerRecord>& records = document.layers.records;
  // relinked_records copies the given ids into the member lists without looking them up, so an id
  // with no layer has to be stopped here.
  const bool all_exist = std::all_of(ids.begin(), ids.end(), [&](std::uint64_t id) {
    return std::any_of(records.begin(), records.end(), [&](const engine::LayerRecord& r) { return r.id == id; });
  });
  if (!all_exist || (linked && ids.size() < 2))
    return fail(links_error("Layer links require unique existing raster IDs; linking needs at least two"));
  std::vector<engine::LayerRecord> edited = relinked_records(records, ids, linked);
  auto valid = engine::validate_layer_links(edited);
  if (!valid.ok()) return fail(links_error(std::move(valid).error()));
  // An edit that changes nothing adds no history entry, for example unlinking a layer that has no
  // links. The canvas state is returned either way.
  if (!engine::layer_lists_equal(edited, records)) {
    engine::MetadataEdit edit = engine::LayerListEdit{std::move(edited)};
    engine::push_metadata_history(document, edit);
  }
  return canvas_state_with(session);
}

}  // namespace tavelu::application
