/*
 * Answers which layers and groups the panel shows for a filter, running a query only when the
 * cached answer no longer fits. query_filtered_layers takes the group path when the document has a
 * group tree and the flat path otherwise. Both compare a stamp of the layer state with the one
 * kept in widget state, run the action through the executor on a mismatch, and store the outcome
 * with its stamp. Results hold positions in the layer list, so they are valid only for the layer
 * order they were computed from.
 */
#include "desktop/panels/layers/layer_queries.h"

#include <array>
#include <cstring>
#include <numeric>
#include <utility>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/requests.h"
#include "engine/detail/invariant.h"
#include "engine/document/document.h"

namespace tavelu::desktop {

namespace {

// One MAC context, fetched once, reset for every stamp.
class Siphash13 {
 public:
  Siphash13() {
    mac_ = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
    engine::detail::require(mac_ != nullptr, "the crypto library offers no SipHash");
    context_ = EVP_MAC_CTX_new(mac_);
    engine::detail::require(context_ != nullptr, "no SipHash context");
  }
  ~Siphash13() {
    EVP_MAC_CTX_free(context_);
    EVP_MAC_free(mac_);
  }
  Siphash13(const Siphash13&) = delete;
  Siphash13& operator=(const Siphash13&) = delete;

  // EVP_MAC_init restarts the computation, so nothing of an earlier digest carries over into this
  // one.
  std::uint64_t digest(std::span<const unsigned char> bytes) {
    static const std::array<unsigned char, 16> key{};
    // The OSSL_PARAM entries point at these locals instead of holding their values, so they must
    // live until EVP_MAC_init has read them.
    unsigned int size = 8;
    unsigned int c_rounds = 1;
    unsigned int d_rounds = 3;
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_SIZE, &size),
                                 OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
                                 OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds), OSSL_PARAM_construct_end()};
    std::array<unsigned char, 8> out{};
    std::size_t written = 0;
    // The chain stops at the first step that fails. The length is checked as well, because the
    // loop below reads all eight bytes.
    const bool ok = EVP_MAC_init(context_, key.data(), key.size(), params) == 1 &&
                    EVP_MAC_update(context_, bytes.data(), bytes.size()) == 1 &&
                    EVP_MAC_final(context_, out.data(), &written, out.size()) == 1 && written == 8;
    engine::detail::require(ok, "SipHash failed");
    std::uint64_t value = 0;
    // The first output byte becomes the lowest: 01 02 followed by zeros gives 0x0201.
    for (std::size_t i = 0; i < 8; ++i) value |= std::uint64_t{out[i]} << (8 * i);
    return value;
  }

 private:
  EVP_MAC* mac_ = nullptr;
  EVP_MAC_CTX* context_ = nullptr;
};

// Appends eight bytes, lowest first, whatever the machine's byte order: 258 becomes 02 01 and six
// zeros. The fixed width keeps neighbouring numbers from running into each other.
void put(std::vector<unsigned char>& bytes, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An entry that was just created has filled false and an empty failure as its outcome, which must
// not be taken for an answer.
struct GroupQueryCacheEntry {
  LayerFilter filter;
  std::uint64_t fingerprint = 0;
  std::uint64_t generation = 0;
  bool filled = false;
  Result<SharedGroupQuery, std::string> outcome = fail(std::string());
};

struct LayerQueryCacheEntry {
  LayerFilter filter;
  std::uint64_t fingerprint = 0;
  bool filled = false;
  Result<SharedPositions, std::string> outcome = fail(std::string());
};

// Runs the query, parses its result and translates layer ids into positions of the session's
// present list. The first step that fails ends it with that step's message, and no partial result
// is returned.
Result<SharedGroupQuery, std::string> run_group_query(application::PaintingSession& session, const LayerFilter& filter) {
  auto answer = application::execute_action(
      session, Action{"group.query", build_layer_filter_query(filter), std::nullopt}, false);
  if (!answer.ok()) return fail(answer.error().message);
  // An answer without a "result" member is passed on as null, leaving it to read_query to judge.
  const json::Value result =
      answer->is_object() && answer->contains("result") ? (*answer)["result"] : json::Value(nullptr);
  auto query = read_query(result);
  if (!query.ok()) return fail(std::move(query).error());
  const auto& records = session.document.layers.records;
  // This must come before query->rows is moved into the built result below.
  auto rows = layer_row_positions(query->rows, records);
  if (!rows.ok()) return fail(std::move(rows).error());
  auto matches = layer_id_positions(query->matching_layer_ids, records);
  if (!matches.ok()) return fail(std::move(matches).error());
  auto built = std::make_shared<GroupQueryResult>();
  built->roots = std::move(query->roots);
  built->groups = std::move(query->groups);
  built->rows = std::move(query->rows);
  built->matching_layer_positions = std::move(*matches);
  built->layer_row_positions = std::move(*rows);
  built->matching_group_count = query->matching_group_ids.size();
  built->matching_adjustment_count = query->matching_adjustment_ids.size();
  built->pass_through_available = query->pass_through_available;
  return SharedGroupQuery(std::move(built));
}

// The flat counterpart of run_group_query: the reader gets the whole answer and yields the
// matching positions directly.
Result<SharedPositions, std::string> run_layer_query(application::PaintingSession& session, const LayerFilter& filter) {
  auto answer = application::execute_action(
      session, Action{"layer.query", build_layer_filter_query(filter), std::nullopt}, false);
  if (!answer.ok()) return fail(answer.error().message);
  auto positions = read_layer_query_matches(*answer, session.document.layers.records);
  if (!positions.ok()) return fail(std::move(positions).error());
  return SharedPositions(std::make_shared<const std::vector<std::uint64_t>>(std::move(*positions)));
}

}  // namespace

// One hasher with one context serves all callers, so calls must not overlap on different threads.
std::uint64_t siphash13(std::span<const unsigned char> bytes) {
  static Siphash13 hasher;
  return hasher.digest(bytes);
}

std::uint64_t hash_layers_panel_state(const engine::Document& document) {
  const auto& stack = document.layers;
  std::vector<unsigned char> bytes;
  // A layer takes 31 bytes besides its name: three 8-byte numbers and seven single bytes. 48
  // therefore leaves room for a 17-byte name; longer names only make the buffer grow.
  bytes.reserve(64 + stack.records.size() * 48);
  put(bytes, document.identity);
  put(bytes, stack.active);
  put(bytes, stack.records.size());
  for (std::size_t i = 0; i < stack.records.size(); ++i) {
    const engine::LayerRecord& record = stack.records[i];
    put(bytes, record.id);
    // The length goes before the text, so that the end of a name cannot be mistaken for the fields
    // that follow it.
    put(bytes, record.name.size());
    bytes.insert(bytes.end(), record.name.begin(), record.name.end());
    // Rasters run parallel to records: index i must name the same layer in both lists.
    const engine::Raster& raster = stack.rasters[i];
    put(bytes, raster.blend_mode);
    bytes.push_back(raster.visible);
    bytes.push_back(raster.opacity);
    bytes.push_back(record.alpha_locked ? 1 : 0);
    bytes.push_back(record.pixel_locked ? 1 : 0);
    bytes.push_back(record.position_locked ? 1 : 0);
    bytes.push_back(static_cast<unsigned char>(record.color_label));
    // The active layer counts as selected even when selected_ids does not list it.
    const bool selected = i == stack.active || std::find(stack.selected_ids.begin(), stack.selected_ids.end(),
                                                         record.id) != stack.selected_ids.end();
    bytes.push_back(selected ? 1 : 0);
  }
  return siphash13(bytes);
}

Result<SharedGroupQuery, std::string> group_query(application::PaintingSession& session, const LayerFilter& filter) {
  const engine::Document& document = session.document;
  // The flag gives the unfiltered and the filtered answer a slot each, so switching a filter on
  // and off can reuse both. Two different active filters share one slot and replace each other.
  const ImGuiID key = document_widget_id("layer-groups-query", document.identity, filter.active() ? 1 : 0);
  const std::uint64_t fingerprint = hash_layers_panel_state(document);
  // The stamp covers layers but nothing of the group tree, so the compositing generation has to
  // match too.
  const std::uint64_t generation = document.compositing.generation;
  if (const auto* kept = ui::find_widget_state<GroupQueryCacheEntry>(key);
      kept != nullptr && kept->filled && kept->fingerprint == fingerprint && kept->generation == generation &&
      kept->filter == filter) {
    return kept->outcome;
  }
  auto outcome = run_group_query(session, filter);
  GroupQueryCacheEntry& entry = ui::widget_state<GroupQueryCacheEntry>(key);
  // A failure is stored like a success, so a failing query is not run again on each frame while
  // its inputs stay the same.
  entry = GroupQueryCacheEntry{filter, fingerprint, generation, true, outcome};
  return outcome;
}

Result<FilteredLayers, std::string> query_filtered_layers(application::PaintingSession& session,
                                                          const LayerFilter& filter) {
  const engine::Document& document = session.document;
  if (document.layers.groups) {
    auto groups = group_query(session, filter);
    if (!groups.ok()) return fail(std::move(groups).error());
    const SharedGroupQuery& result = *groups;
    FilteredLayers filtered;
    // These pointers aim at vectors inside the group result but share its ownership. Nothing is
    // copied, and holding either one keeps the whole result alive.
    filtered.positions = SharedPositions(result, &result->layer_row_positions);
    filtered.matches = SharedPositions(result, &result->matching_layer_positions);
    filtered.groups = result;
    return filtered;
  }
  // The key carries no filter flag, so a flat document has a single slot and each change of filter
  // overwrites it.
  const ImGuiID key = document_widget_id("layer-query-cache", document.identity);
  const std::uint64_t fingerprint = hash_layers_panel_state(document);
  Result<SharedPositions, std::string> outcome = fail(std::string());
  if (const auto* kept = ui::find_widget_state<LayerQueryCacheEntry>(key);
      kept != nullptr && kept->filled && kept->fingerprint == fingerprint && kept->filter == filter) {
    outcome = kept->outcome;
  } else {
    outcome = run_layer_query(session, filter);
    ui::widget_state<LayerQueryCacheEntry>(key) = LayerQueryCacheEntry{filter, fingerprint, true, outcome};
  }
  if (!outcome.ok()) return fail(std::move(outcome).error());
  FilteredLayers filtered;
  // In a flat document the shown layers are the matches, so both share one vector. The groups
  // pointer stays null, which tells the two kinds of document apart.
  filtered.positions = *outcome;
  filtered.matches = *outcome;
  return filtered;
}

}  // namespace tavelu::desktop
