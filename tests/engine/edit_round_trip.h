#pragma once
// Checks every structural edit answers to: a refused edit changes nothing; a
// successful one records one step, undo gives back the exact state before it
// and redo the exact state after it, compared by the SHA-256 of every plane
// and the compact text of the Composition. No allocator goes back on undo,
// so states are compared with every allocator at its highest value.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "common/hex_digest.h"
#include "common/result.h"
#include "composition_fixtures.h"
#include "composition_text.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"

namespace tavelu::engine::fixtures {

// SHA-256 of the canvas size, every layer plane, and every mask plane with
// its id and revision.
inline std::string planes_digest(const Document& document) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
  const auto feed = [&](const void* data, size_t bytes) { EVP_DigestUpdate(context, data, bytes); };
  const uint64_t size[2] = {document.width, document.height};
  feed(size, sizeof size);
  for (const Raster& raster : document.layers.rasters) {
    feed(raster.pixels.data(), raster.pixels.size() * sizeof(uint32_t));
  }
  for (const MaskPlane& plane : document.masks.planes) {
    const uint64_t header[2] = {plane.id, plane.revision};
    feed(header, sizeof header);
    if (const auto* samples = std::get_if<MaskPlane::Explicit>(&plane.samples)) {
      feed(samples->data(), samples->size());
    } else {
      const uint8_t uniform[2] = {0xFF, std::get<MaskPlane::Uniform>(plane.samples).value};
      feed(uniform, sizeof uniform);
    }
  }
  std::array<uint8_t, 32> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest.data(), &length);
  EVP_MD_CTX_free(context);
  return hex_digest_string(digest);
}

struct Recorded {
  std::string planes;
  Composition composition;
};

inline Recorded record(const Document& document) {
  return {planes_digest(document), snapshot_document_state(document)};
}

// The highest allocator values of a run.
struct Peaks {
  uint64_t next_layer_id = 0;
  uint64_t next_group_id = 0;  // as a Composition stores it
  uint64_t next_adjustment_id = 0;
  uint64_t next_mask_id = 0;
  uint32_t mask_version = 1;
};

inline Peaks peaks_of(const Document& document) {
  const Composition now = snapshot_document_state(document);
  return {now.next_layer_id, now.next_group_id, now.groups ? now.groups->next_adjustment_id : 0,
          now.raster_masks.next_id, now.raster_masks.version};
}

// The text a recorded point shows when it is reached again: allocators at
// their peaks, and a tree to hold the adjustment allocator once there is one.
inline std::string expected_text(Composition state, const Peaks& peaks) {
  state.next_layer_id = peaks.next_layer_id;
  state.next_group_id = peaks.next_group_id;
  state.raster_masks.next_id = peaks.next_mask_id;
  state.raster_masks.version = peaks.mask_version;
  if (peaks.next_adjustment_id != 0) {
    if (!state.groups) {
      GroupTree flat;
      for (const LayerRecord& record : state.layer_metadata) flat.roots.push_back(layer_item(record.id));
      state.groups = std::move(flat);
    }
    state.groups->version = 3;
    state.groups->next_adjustment_id = peaks.next_adjustment_id;
  }
  return composition_text(state);
}

// The document shows the recorded point, allocators at the given peaks.
inline void expect_at(const Document& document, const Recorded& recorded, const Peaks& peaks,
                      const std::string& where) {
  EXPECT_EQ(planes_digest(document), recorded.planes) << where;
  EXPECT_EQ(composition_text(snapshot_document_state(document)), expected_text(recorded.composition, peaks)) << where;
}

// `layers` layers of `width` x `height` with the test backend bound; layer k
// (id k) is filled with the opaque colour layer_colour(k).
inline uint32_t layer_colour(uint64_t id) { return 0xFF000000u | static_cast<uint32_t>(id * 0x0A0B0Cu); }

inline Document editable_document(uint64_t layers, uint64_t width = 8, uint64_t height = 8) {
  Document document = layered_document(layers, width, height);
  for (uint64_t k = 0; k < layers; ++k) {
    std::fill(document.layers.rasters[k].pixels.begin(), document.layers.rasters[k].pixels.end(),
              layer_colour(k + 1));
  }
  document.compositing.backend = std::make_shared<TestBackend>();
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}

// `layers` editable layers composed by the free default graph.
inline Document free_graph_document(uint64_t layers) {
  Document document = editable_document(layers);
  document.compositing.graph = build_default_layer_graph(raster_blend_modes(document));
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}

// Two editable layers with a contact open on layer 0.
inline Document open_contact_document() {
  Document document = editable_document(2);
  begin_pending_edit(document, 0);
  return document;
}

// Installs a tree (and the allocators it needs) without history, derived again.
inline void put_tree(Document& document, GroupTree tree, uint64_t next_group_id) {
  document.layers.next_adjustment_id = tree.next_adjustment_id;
  document.layers.groups = std::move(tree);
  document.layers.next_group_id = next_group_id;
  auto refreshed = refresh_composition_state(document);
  EXPECT_TRUE(refreshed.ok()) << refreshed.error();
}

// The ids of the layers whose colours the rasters hold, bottom first.
inline std::vector<uint64_t> raster_colour_ids(const Document& document) {
  std::vector<uint64_t> ids;
  for (const Raster& raster : document.layers.rasters) ids.push_back((raster.pixels[0] & 0xFFFFFFu) / 0x0A0B0Cu);
  return ids;
}

using Edit = std::function<Result<void, std::string>(Document&)>;

// The edit fails with `message` and leaves the document and its history as
// they were.
inline void expect_refused(Document& document, const Edit& edit, const std::string& message) {
  const Recorded before = record(document);
  const uint64_t undo = document.history.undo.count;
  const uint64_t redo = document.history.redo.count;
  const bool pending = document.history.pending.has_value();
  const uint64_t generation = document.compositing.generation;
  auto result = edit(document);
  ASSERT_FALSE(result.ok()) << "expected: " << message;
  EXPECT_EQ(result.error(), message);
  EXPECT_EQ(planes_digest(document), before.planes);
  EXPECT_EQ(composition_text(snapshot_document_state(document)), composition_text(before.composition));
  EXPECT_EQ(document.history.undo.count, undo);
  EXPECT_EQ(document.history.redo.count, redo);
  EXPECT_EQ(document.history.pending.has_value(), pending);
  EXPECT_EQ(document.compositing.generation, generation);
}

// The edit succeeds and records `steps` history steps (0 for a no-op, which
// must then change nothing); the document stays valid; undo restores the
// state before exactly, redo the state after. Leaves the document after the
// edit (redone).
inline void expect_round_trip(Document& document, const Edit& edit, uint64_t steps = 1) {
  const Recorded before = record(document);
  const uint64_t undo = document.history.undo.count;
  auto result = edit(document);
  ASSERT_TRUE(result.ok()) << result.error();
  ASSERT_EQ(document.history.undo.count, undo + steps);
  auto valid = validate_document_state(document);
  EXPECT_TRUE(valid.ok()) << valid.error();
  const Recorded after = record(document);
  const Peaks peaks = peaks_of(document);
  if (steps == 0) {
    expect_at(document, before, peaks, "after a no-op");
    return;
  }
  for (uint64_t k = 0; k < steps; ++k) undo_document_edit(document);
  expect_at(document, before, peaks, "after undo");
  valid = validate_document_state(document);
  EXPECT_TRUE(valid.ok()) << valid.error();
  for (uint64_t k = 0; k < steps; ++k) redo_document_edit(document);
  expect_at(document, after, peaks, "after redo");
}

// An edit whose result carries a value, as an Edit.
template <typename T>
Result<void, std::string> done(Result<T, std::string> result) {
  if (!result.ok()) return fail(std::move(result).error());
  return {};
}

// As above, keeping a successful result's value in `value`.
template <typename T>
Result<void, std::string> done(Result<T, std::string> result, T& value) {
  if (result.ok()) value = result.value();
  return done(std::move(result));
}

// Every layer of `ids` (ids 1.. at positions 0..) joins one link set.
inline void link(Document& document, const std::vector<uint64_t>& ids) {
  for (uint64_t id : ids) document.layers.records[id - 1].links = LayerLinks{ids, 1};
}

// One row of a refusal table: the document, the edit, and its message.
struct Refusal {
  const char* name;
  Document (*build)();
  Result<void, std::string> (*edit)(Document&);
  const char* message;
};

inline void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

// A table of refusals: each row's edit fails with its message and changes nothing.
class RefusalTable : public ::testing::TestWithParam<Refusal> {
 protected:
  void expect_row_refused() {
    Document document = GetParam().build();
    expect_refused(document, GetParam().edit, GetParam().message);
  }
};

}  // namespace tavelu::engine::fixtures
