// Violated invariants of every engine folder stop the program the same way:
// the message alone on standard error, in every build type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/damage/display_damage.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/graph/default_graph.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

// Runs each table row as a death test: the row's callable breaks one engine precondition, and the
// test passes only if the process dies with precisely the row's message on standard error. The
// helpers build input that is sound except for one fault, either a document whose pending edit
// belongs to layer 0 or a damage list with too large a count. This way a row can fail only on the
// check it names.
struct InvariantCase {
  const char* name;
  std::function<void()> violate;
  const char* message;
};

// googletest finds this overload by argument-dependent lookup; without it a failing row would be
// printed as raw bytes.
void PrintTo(const InvariantCase& c, std::ostream* out) { *out << c.name; }

class EngineInvariant : public ::testing::TestWithParam<InvariantCase> {};

TEST_P(EngineInvariant, StopsWithItsMessageAlone) {
  // EXPECT_DEATH searches the output for a match, so the two anchors are what reject extra text
  // before or after the message. The message is itself read as a regular expression, so a new row
  // with parentheses or a star in its text must escape them.
  EXPECT_DEATH(GetParam().violate(), std::string("^") + GetParam().message + "\n$");
}

// Two layers, a pending before-state for layer 0.
Document pending_on_layer_zero(uint64_t width, uint64_t height) {
  Document document = create_blank_document(width, height);
  // The second raster and record make index 1 a real layer, so rows that use it break the
  // pending-layer rule and not a bounds rule.
  document.layers.rasters.push_back(document.layers.rasters[0]);
  document.layers.records.push_back(LayerRecord{"", std::nullopt, 2});
  begin_pending_edit(document, 0);
  return document;
}

DisplayDamage overfull() {
  DisplayDamage list;
  // One past capacity is the smallest count that breaks the bound.
  list.count = DisplayDamage::kCapacity + 1;
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, EngineInvariant,
    ::testing::Values(
        InvariantCase{"document_side", [] { create_blank_document(0, 5); },
                      "assertion failed: width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE"},
        InvariantCase{"graph_layer_blend_mode",
                      [] {
                        // Mode 0 is valid and 26 is the first id past the range, so the check has
                        // to look beyond the first layer.
                        const std::vector<std::uint32_t> modes{0, 26};
                        build_default_layer_graph(modes);
                      },
                      "assertion failed: layer blend mode id within 0..25"},
        InvariantCase{"damage_add_to_overfull_list",
                      [] {
                        DisplayDamage list = overfull();
                        add_display_damage_rect(list, {0, 0, 1, 1});
                      },
                      "assertion failed: at most 8 damage rectangles"},
        InvariantCase{"damage_coalesce_overfull_list",
                      [] {
                        DisplayDamage list = overfull();
                        coalesce_display_damage(list);
                      },
                      "assertion failed: at most 8 damage rectangles"},
        InvariantCase{"damage_read_overfull_list",
                      [] {
                        const DisplayDamage list = overfull();
                        const std::vector<DamageRect> rects(list.begin(), list.end());
                        // This abort also kills the process, but it prints no invariant message,
                        // so the pattern fails to match and the row fails.
                        std::abort();  // reached only when reading went past the list
                      },
                      "assertion failed: at most 8 damage rectangles"},
        InvariantCase{"capture_into_another_layers_entry",
                      [] {
                        Document document = pending_on_layer_zero(64, 64);
                        capture_undo_tile(document, 1, 0, 0);
                      },
                      "assertion failed: the layer is the pending before-state's layer"},
        InvariantCase{"capture_past_the_last_tile_column",
                      [] {
                        // Layer 0 and row 0 are valid here, which leaves column 2 as the only
                        // fault.
                        Document document = pending_on_layer_zero(100, 64);
                        capture_undo_tile(document, 0, 2, 0);
                      },
                      "assertion failed: the tile lies in the canvas"},
        InvariantCase{"capture_past_the_last_tile_row",
                      [] {
                        Document document = pending_on_layer_zero(64, 65);
                        capture_undo_tile(document, 0, 0, 2);
                      },
                      "assertion failed: the tile lies in the canvas"},
        InvariantCase{"write_into_another_layers_entry",
                      [] {
                        Document document = pending_on_layer_zero(8, 8);
                        const uint32_t pixel[] = {0xFF000000u};
                        write_layer_pixels(document, 1, {0, 0, 1, 1}, pixel);
                      },
                      "assertion failed: the layer is the pending before-state's layer"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace tavelu::engine
