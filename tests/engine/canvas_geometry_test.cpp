// Crop, extend and resize of a document with layers, masks and a selection:
// every plane is placed alike, and the whole storage comes back on undo.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/edits/canvas_geometry.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

using fixtures::editable_document;
using fixtures::expect_refused;
using fixtures::expect_round_trip;

// The sides differ so that swapping width and height would show, and both are even so that halving
// them for the resize test is exact.
constexpr uint64_t kWidth = 20;
constexpr uint64_t kHeight = 16;

// A plane of w x h with one marker sample at (x, y) on a background.
template <typename Sample>
std::vector<Sample> marked_plane(uint64_t w, uint64_t h, uint64_t x, uint64_t y, Sample background, Sample marker) {
  // Samples are stored row by row: in a plane 20 wide the marker at (7, 9) has index 9 * 20 + 7 =
  // 187. The marker must lie inside the plane, since the index is not checked.
  std::vector<Sample> plane(w * h, background);
  plane[y * w + x] = marker;
  return plane;
}

// The reference placement, pixel by pixel: new (x, y) is old (x - dx, y - dy)
// when that is inside the old canvas, else 0.
template <typename Sample>
std::vector<Sample> placed(const std::vector<Sample>& old, uint64_t w, uint64_t h, uint64_t new_w, uint64_t new_h,
                           int64_t dx, int64_t dy) {
  // The plane starts out as zeros and just the samples with a source inside the old canvas are
  // overwritten, so uncovered areas need no further step.
  std::vector<Sample> out(new_w * new_h, Sample{0});
  for (uint64_t y = 0; y < new_h; ++y) {
    for (uint64_t x = 0; x < new_w; ++x) {
      // The subtraction is done in signed numbers because the source may lie left of or above the
      // old canvas. With dx = 3 the new column 0 reads -3 and is skipped; unsigned arithmetic
      // would wrap to a huge value instead. With dx = -5 it reads old column 5.
      const int64_t sx = static_cast<int64_t>(x) - dx;
      const int64_t sy = static_cast<int64_t>(y) - dy;
      if (sx >= 0 && sy >= 0 && sx < static_cast<int64_t>(w) && sy < static_cast<int64_t>(h)) {
        out[y * new_w + x] = old[static_cast<uint64_t>(sy) * w + static_cast<uint64_t>(sx)];
      }
    }
  }
  return out;
}

// Nearest-neighbour scaling by whole factors, up or down.
template <typename Sample>
std::vector<Sample> scaled(const std::vector<Sample>& old, uint64_t w, uint64_t new_w, uint64_t new_h) {
  std::vector<Sample> out(new_w * new_h);
  for (uint64_t y = 0; y < new_h; ++y) {
    // Multiplying before dividing lets one formula serve both directions: from 20 to 40 columns x
    // = 3 reads 1, and from 20 to 10 it reads 6. The row uses the width ratio too, so both sides
    // must scale by the same factor. The inner parentheses round the source row down before it is
    // multiplied by the stride.
    for (uint64_t x = 0; x < new_w; ++x) out[y * new_w + x] = old[(y * w / new_w) * w + x * w / new_w];
  }
  return out;
}

// Three layers, two explicit masks and both selections, each plane with its
// own marker; a stored transform that the edit drops.
Document marked_document() {
  // The markers sit at different places, so a plane that was swapped with another or moved by the
  // wrong offset shows up in a comparison.
  Document document = editable_document(3, kWidth, kHeight);
  for (uint64_t k = 0; k < 3; ++k) {
    document.layers.rasters[k].pixels = marked_plane<uint32_t>(kWidth, kHeight, 2 + k, 3 + k,
                                                               fixtures::layer_colour(k + 1), 0xFFFFFFFFu);
  }
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 3});
  document.masks.planes[0].samples = marked_plane<uint8_t>(kWidth, kHeight, 7, 9, 100, 255);
  document.masks.planes[1].samples = marked_plane<uint8_t>(kWidth, kHeight, 12, 2, 50, 255);
  // The two selections differ in background, marker value and place, so exchanging current and
  // previous cannot go unnoticed.
  document.selection.current =
      encode_selection_wire(kWidth, kHeight, marked_plane<uint8_t>(kWidth, kHeight, 15, 11, 30, 255)).value();
  document.selection.previous =
      encode_selection_wire(kWidth, kHeight, marked_plane<uint8_t>(kWidth, kHeight, 4, 14, 0, 128)).value();
  // The content does not matter; its presence lets a test see that the edit drops it and that undo
  // brings it back.
  document.last_transform = StoredTransform{};
  // The planes were written directly, so the state derived from them is refreshed before any edit
  // runs. EXPECT is used because the ASSERT macros return without a value and so do not compile in
  // a function that returns a Document.
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}

// Holds copies of the samples, so a set taken before an edit stays valid after the document
// changes. For marked_document the masks are at 0 and 1, the current selection at 2 and the
// previous one at 3.
struct Planes {
  std::vector<std::vector<uint32_t>> layers;
  std::vector<std::vector<uint8_t>> masks;  // then current and previous selection
};

// Works for documents whose masks are explicit and which have both selections: std::get throws on
// a uniform plane, and both wires are dereferenced without a check.
Planes planes_of(const Document& document) {
  Planes planes;
  for (const Raster& raster : document.layers.rasters) planes.layers.push_back(raster.pixels);
  for (const MaskPlane& plane : document.masks.planes) planes.masks.push_back(std::get<MaskPlane::Explicit>(plane.samples));
  for (const SharedSelectionWire& wire : {document.selection.current, document.selection.previous})
    planes.masks.emplace_back(wire->coverage.begin(), wire->coverage.end());
  return planes;
}

// Pairs samples with mask ids in the order of document.masks.planes, which the edit insists on.
// The list may be longer than the number of masks, so the masks of a Planes value can be passed as
// they are; the selections at the end are ignored.
std::vector<StagedMaskPlane> staged_masks(const Document& document, const std::vector<std::vector<uint8_t>>& masks) {
  std::vector<StagedMaskPlane> staged;
  for (size_t i = 0; i < document.masks.planes.size(); ++i) staged.push_back({document.masks.planes[i].id, masks[i]});
  return staged;
}

// dx and dy say where the old origin lands on the new canvas, so negative values cut from the left
// and top.
struct OffsetCase {
  const char* name;
  uint64_t width;
  uint64_t height;
  int32_t dx;
  int32_t dy;
};

void PrintTo(const OffsetCase& c, std::ostream* out) { *out << c.name; }

class EditCanvasGeometry : public ::testing::TestWithParam<OffsetCase> {};

// The caller supplies the masks already placed, while the edit itself places layers and
// selections. Comparing them with the same reference function shows that the two ways agree.
TEST_P(EditCanvasGeometry, PlacesEveryPlaneAlike) {
  const OffsetCase& c = GetParam();
  Document document = marked_document();
  const Planes before = planes_of(document);
  std::vector<std::vector<uint8_t>> masks;
  for (size_t i = 0; i < 2; ++i) masks.push_back(placed(before.masks[i], kWidth, kHeight, c.width, c.height, c.dx, c.dy));
  // Copied before the edit, because the planes in the document get new revision numbers.
  const std::vector<uint64_t> revisions = {document.masks.planes[0].revision, document.masks.planes[1].revision};
  expect_round_trip(document, [&](Document& d) {
    return edit_canvas_geometry(d, c.width, c.height, c.dx, c.dy, staged_masks(d, masks));
  });
  ASSERT_EQ(document.width, c.width);
  ASSERT_EQ(document.height, c.height);
  const Planes after = planes_of(document);
  for (size_t k = 0; k < before.layers.size(); ++k) {
    EXPECT_EQ(after.layers[k], placed(before.layers[k], kWidth, kHeight, c.width, c.height, c.dx, c.dy)) << "layer " << k;
  }
  // This loop also covers the selections, which follow the two masks in the list.
  for (size_t k = 0; k < before.masks.size(); ++k) {
    EXPECT_EQ(after.masks[k], placed(before.masks[k], kWidth, kHeight, c.width, c.height, c.dx, c.dy)) << "plane " << k;
  }
  // A changed frame counts as one change of each mask, so its revision rises by exactly 1.
  EXPECT_EQ(document.masks.planes[0].revision, revisions[0] + 1);
  EXPECT_EQ(document.masks.planes[1].revision, revisions[1] + 1);
  EXPECT_FALSE(document.last_transform.has_value());
  EXPECT_EQ(document.display.composite.size(), c.width * c.height);

  // The document is still in its edited state here; this undo must restore the dropped transform
  // and a composite of the old size.
  undo_document_edit(document);
  EXPECT_TRUE(document.last_transform.has_value());
  EXPECT_EQ(document.display.composite.size(), kWidth * kHeight);
}

// In the crop case old columns 5 to 14 and rows 4 to 11 remain, so the mask marker at (7, 9) moves
// to (2, 5). In crop_and_shift old columns 3 to 19 fill new columns 0 to 16, leaving column 17 and
// the top two rows zero. An offset of 200 exceeds the width of 20, so nothing of the old content
// remains.
INSTANTIATE_TEST_SUITE_P(Cases, EditCanvasGeometry,
                         ::testing::Values(OffsetCase{"extend", 26, 22, 3, 4},
                                           OffsetCase{"crop", 10, 8, -5, -4},
                                           OffsetCase{"crop_and_shift", 18, 16, -3, 2},
                                           OffsetCase{"same_size_shifted", kWidth, kHeight, 1, -1},
                                           OffsetCase{"far_beyond_the_canvas", kWidth, kHeight, 200, 0}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Here the caller computes the layers, masks and selections, and the function installs them along
// with new document info as one edit that undo can reverse.
TEST(ApplyStagedCanvasGeometry, ResizedPlanesAreInstalledTogether) {
  for (const bool factor_up : {true, false}) {
    Document document = marked_document();
    const Planes before = planes_of(document);
    // 20 x 16 becomes 40 x 32 or 10 x 8, the same whole factor on both sides, as scaled()
    // requires.
    const uint64_t w = factor_up ? kWidth * 2 : kWidth / 2;
    const uint64_t h = factor_up ? kHeight * 2 : kHeight / 2;
    std::vector<std::vector<uint32_t>> layers;
    for (const auto& plane : before.layers) layers.push_back(scaled(plane, kWidth, w, h));
    std::vector<std::vector<uint8_t>> masks;
    for (const auto& plane : before.masks) masks.push_back(scaled(plane, kWidth, w, h));
    DocumentInfo info = document.document_info;
    info.resolution_ppi = 144;
    // Indices 2 and 3 pick the current and the previous selection from the scaled list, which
    // starts with the two masks.
    const auto selection = [&](size_t k) { return encode_selection_wire(w, h, masks[k]).value(); };
    expect_round_trip(document, [&](Document& d) {
      return apply_staged_canvas_geometry(d, w, h, layers, staged_masks(d, masks), selection(2), selection(3), info);
    });
    const Planes after = planes_of(document);
    // Whole planes are compared, so one wrong sample or a plane in the wrong place fails the test.
    EXPECT_EQ(after.layers, layers);
    EXPECT_EQ(after.masks, masks);
    EXPECT_EQ(document.document_info.resolution_ppi, 144u);
  }
}

// An unchanged size, a zero offset and equal samples amount to no edit; the trailing 0 stands for
// the history entries expected.
TEST(EditCanvasGeometry, TheSameFrameRecordsNothing) {
  Document document = marked_document();
  const Planes before = planes_of(document);
  expect_round_trip(
      document,
      [&](Document& d) { return edit_canvas_geometry(d, kWidth, kHeight, 0, 0, staged_masks(d, before.masks)); }, 0);
  // Uniform samples equal explicit ones holding the same value everywhere.
  Document uniform = editable_document(1, 4, 4);
  // This mask holds the value 7 throughout. The refresh that follows brings the derived state in
  // line with it before the edits.
  fixtures::add_mask(uniform, {MaskOwnerKind::kLayer, 1}, 7);
  ASSERT_TRUE(refresh_composition_state(uniform).ok());
  expect_round_trip(
      uniform,
      [](Document& d) {
        // Sixteen explicit samples of 7 fill the 4 x 4 canvas and mean the same as the stored
        // mask, so the different form alone must not count as a change.
        return edit_canvas_geometry(d, 4, 4, 0, 0, {StagedMaskPlane{1, MaskPlane::Explicit(16, 7)}});
      },
      0);
  expect_round_trip(
      uniform,
      [](Document& d) {
        // The staged function follows the same rule: same pixels, same mask value, no selections
        // on either side and the same document info.
        return apply_staged_canvas_geometry(d, 4, 4, {d.layers.rasters[0].pixels},
                                            {StagedMaskPlane{1, MaskPlane::Uniform{7}}}, nullptr, nullptr,
                                            d.document_info);
      },
      0);
}

// With no masks, an open edit does not block the change of canvas: it is closed along the way and
// no longer pending afterwards. With masks the same situation is refused, as the row
// masks_during_a_contact shows.
TEST(EditCanvasGeometry, AnOpenContactWithoutMasksIsCommittedFirst) {
  Document document = editable_document(2, 8, 8);
  begin_pending_edit(document, 0);
  expect_round_trip(document, [](Document& d) { return edit_canvas_geometry(d, 9, 9, 1, 1, {}); });
  EXPECT_FALSE(document.history.pending.has_value());
}

using fixtures::Refusal;

// A row consists of a name, a function that builds the document, the edit to try and the exact
// error text.
class CanvasGeometryRefusals : public fixtures::RefusalTable {};

TEST_P(CanvasGeometryRefusals, ChangeNothing) { expect_row_refused(); }

Document plain() { return editable_document(2, 8, 8); }
Document five_layers() { return editable_document(5, 8, 8); }
// The masks get different values, so they are distinct planes, and the order and count rows below
// have two entries to work with.
Document two_masks() {
  Document document = editable_document(2, 8, 8);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1}, 10);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 2}, 20);
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}
// One layer with five masks: four groups nested inside each other, the innermost holding the
// layer, carry one mask each and the layer carries the fifth. With a single layer the total of
// layer pixels stays small enough at 4096 x 4096 for the mask budget to be what refuses the edit.
Document five_masks() {
  Document document = editable_document(1, 8, 8);
  GroupTree tree;
  tree.roots = {fixtures::group_item(1)};
  tree.groups = {fixtures::make_group(1, {fixtures::group_item(2)}), fixtures::make_group(2, {fixtures::group_item(3)}),
                 fixtures::make_group(3, {fixtures::group_item(4)}), fixtures::make_group(4, {fixtures::layer_item(1)})};
  // The tree goes in before the masks, so the groups that the masks name as owners already exist.
  fixtures::put_tree(document, tree, 5);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  for (uint64_t group = 1; group <= 4; ++group) fixtures::add_mask(document, {MaskOwnerKind::kGroup, group});
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}
// Differs from two_masks just by the open edit, so that is what causes the refusal.
Document masks_during_a_contact() {
  Document document = two_masks();
  begin_pending_edit(document, 0);
  return document;
}

// A uniform plane has no sample count to match, so this list suits any frame and avoids building
// 4096 x 4096 samples. Ids are taken in stored order, which keeps the masks from being the reason
// a size is refused.
std::vector<StagedMaskPlane> uniform_masks(const Document& document) {
  std::vector<StagedMaskPlane> staged;
  for (const MaskPlane& plane : document.masks.planes) staged.push_back({plane.id, MaskPlane::Uniform{1}});
  return staged;
}

Result<void, std::string> resize(Document& d, uint64_t w, uint64_t h) {
  return edit_canvas_geometry(d, w, h, 0, 0, uniform_masks(d));
}

// Shared by the rows for a side that is too long, a side of zero and too many pixels in total.
constexpr const char* kFrame = "Canvas geometry exceeds document frame or pixel limits";

// A side of 4096 is allowed and 4097 is not. Five layers of 4096 x 4096 make 83,886,080 pixels and
// exceed the total although each side is within bounds. The other rows break one condition each
// and keep the remaining arguments valid, so the expected message belongs to that condition.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasGeometryRefusals,
    ::testing::Values(
        Refusal{"width_4097", plain, [](Document& d) { return resize(d, 4097, 8); }, kFrame},
        Refusal{"height_0", plain, [](Document& d) { return resize(d, 8, 0); }, kFrame},
        Refusal{"five_layers_of_4096_squared", five_layers, [](Document& d) { return resize(d, 4096, 4096); },
                kFrame},
        Refusal{"five_masks_of_4096_squared", five_masks, [](Document& d) { return resize(d, 4096, 4096); },
                "Raster masks exceed the logical byte-plane budget"},
        Refusal{"masks_during_a_contact", masks_during_a_contact, [](Document& d) { return resize(d, 9, 9); },
                "Finish the current contact before changing masked canvas geometry"},
        Refusal{"masks_out_of_order", two_masks,
                [](Document& d) {
                  std::vector<StagedMaskPlane> staged = uniform_masks(d);
                  // Both masks are present with valid samples; just their order differs from the
                  // document.
                  std::swap(staged[0], staged[1]);
                  return edit_canvas_geometry(d, 9, 9, 0, 0, std::move(staged));
                },
                "Canvas geometry requires every raw mask in metadata order"},
        Refusal{"a_mask_left_out", two_masks,
                [](Document& d) {
                  std::vector<StagedMaskPlane> staged = uniform_masks(d);
                  staged.pop_back();
                  return edit_canvas_geometry(d, 9, 9, 0, 0, std::move(staged));
                },
                "Canvas geometry requires every raw mask in metadata order"},
        Refusal{"a_mask_of_the_old_size", two_masks,
                [](Document& d) {
                  std::vector<StagedMaskPlane> staged = uniform_masks(d);
                  // 64 samples fit the old 8 x 8 canvas, while the new 9 x 9 one needs 81. The
                  // first mask stays valid, so checking just one plane would not be enough.
                  staged[1].samples = MaskPlane::Explicit(64, 3);
                  return edit_canvas_geometry(d, 9, 9, 0, 0, std::move(staged));
                },
                "Invalid raster mask sample count"},
        Refusal{"staged_plane_of_the_old_size", plain,
                [](Document& d) {
                  // The first layer has the right 81 pixels and the second still has 64, so the
                  // size of the later plane must be checked too.
                  return apply_staged_canvas_geometry(d, 9, 9, {std::vector<uint32_t>(81), std::vector<uint32_t>(64)},
                                                      {}, nullptr, nullptr, d.document_info);
                },
                "Invalid staged geometry pixel dimensions"},
        Refusal{"staged_plane_missing", plain,
                [](Document& d) {
                  // One plane is supplied for a document of two layers; the message is the same as
                  // for a plane of the wrong size.
                  return apply_staged_canvas_geometry(d, 9, 9, {std::vector<uint32_t>(81)}, {}, nullptr, nullptr,
                                                      d.document_info);
                },
                "Invalid staged geometry pixel dimensions"},
        Refusal{"staged_selection_of_the_old_size", plain,
                [](Document& d) {
                  // The selection is well formed for 8 x 8 and fails only against the new frame of
                  // 9 x 9. It is passed as the previous selection, so that one is checked as well
                  // as the current.
                  return apply_staged_canvas_geometry(
                      d, 9, 9, {std::vector<uint32_t>(81), std::vector<uint32_t>(81)}, {}, nullptr,
                      encode_selection_wire(8, 8, std::vector<uint8_t>(64, 1)).value(), d.document_info);
                },
                "Selection dimensions differ from the document"},
        Refusal{"invalid_document_info", plain,
                [](Document& d) {
                  // Planes and frame are valid here, so the resolution of 0 is what gets refused.
                  DocumentInfo unresolved;
                  unresolved.resolution_ppi = 0;
                  return apply_staged_canvas_geometry(d, 9, 9, {std::vector<uint32_t>(81), std::vector<uint32_t>(81)},
                                                      {}, nullptr, nullptr, unresolved);
                },
                "Resolution must be between 1 and 2400 pixels per inch"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A width of 0 and a height of 4097 are refused with the same message, which matches the limit on
// the sides of a document.
TEST(PlaceSelectionPlane, RefusesAnEmptyOrOversizedFrame) {
  const SelectionWire selection = *encode_selection_wire(2, 2, std::vector<uint8_t>(4, 1)).value();
  EXPECT_EQ(place_selection_plane(selection, 0, 2, 0, 0).error(), "Invalid selection frame");
  EXPECT_EQ(place_selection_plane(selection, 2, 4097, 0, 0).error(), "Invalid selection frame");
  // The four covered samples move one column right and one row down, so the top row and left
  // column of the 3 x 3 result are 0 and the other four samples are 1.
  auto moved = place_selection_plane(selection, 3, 3, 1, 1);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.value()->coverage, (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 0, 1, 1}));
}

}  // namespace
}  // namespace tavelu::engine
