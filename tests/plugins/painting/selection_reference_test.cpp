// Selection kernels on random inputs against reference/selection.py: shapes
// (brute-force even-odd polygons), the wand, grow and similar (breadth-first
// fills, brute-force colour matching), expand and contract (SciPy's exact
// distance transform, grey dilation by a disk), feather and smooth, alpha
// selections and the masked mix.
#include <gtest/gtest.h>

#include "entries.h"
#include "reference.h"

namespace tavelu::painting {
namespace {

using testing::first_difference;
using testing::from_hex;
using testing::mask_of;
using testing::raster_of;
using testing::words_from_hex;

// The bytes land in the caller's storage and the returned view refers to them, so storage has to
// outlive the view. A null entry gives an empty view, which stands for no current selection, and
// leaves storage alone.
MaskView current_of(const nlohmann::json& c, std::vector<uint8_t>& storage, uint32_t w, uint32_t h) {
  if (c["current"].is_null()) return MaskView{};
  storage = from_hex(c["current"]);
  return mask_of(storage, w, h);
}

TEST(SelectionReference, RandomCasesMatch) {
  const auto cases = testing::reference_cases("selection.py");
  // Without this floor a short or empty case list would let the loop pass having checked next to
  // nothing.
  ASSERT_GT(cases.size(), 100u);
  for (size_t n = 0; n < cases.size(); ++n) {
    const auto& c = cases[n];
    const std::string kernel = c["kernel"];
    const uint32_t w = c["width"], h = c["height"];
    SCOPED_TRACE(kernel + " case " + std::to_string(n) + " " + std::to_string(w) + "x" + std::to_string(h));
    // Declared ahead of the branches so the bytes behind a current view stay alive through the
    // kernel call.
    std::vector<uint8_t> current_bytes;
    // Mix cases compare 32-bit words rather than bytes and edit out in place, so they are finished
    // here and skip the shared byte comparison below. Here w and h of the case are the mask's
    // size, while rw and rh are the region's.
    if (kernel == "mix") {
      const std::vector<uint8_t> mask_bytes = from_hex(c["mask"]);
      std::vector<uint32_t> base = words_from_hex(c["base"]), out = words_from_hex(c["out"]);
      const uint32_t rw = c["w"], rh = c["h"], x = c["x"], y = c["y"];
      const MaskView mask = mask_of(mask_bytes, w, h);
      RasterView b{base.data(), base.size(), rw, rh, rw, x, y, 0};
      RasterView o{out.data(), out.size(), rw, rh, rw, x, y, 0};
      ASSERT_EQ(mix_masked(&mask, &b, &o), 0u);
      EXPECT_EQ(first_difference(out, words_from_hex(c["expected"])), -1);
      continue;
    }
    const std::vector<uint8_t> expected = from_hex(c["expected"]);
    // The 0xA5 fill makes a byte the kernel leaves unwritten show up as a difference, unless 0xA5
    // happens to be expected there.
    std::vector<uint8_t> out(expected.size(), 0xA5);
    if (kernel == "shape") {
      std::vector<float> points;
      // Points arrive as one flat run of x, y, x, y, so the count passed below is half the number
      // of floats.
      for (double v : c["points"]) points.push_back(static_cast<float>(v));
      const SelectionShape shape{c["kind"],
                                 c["mode"],
                                 static_cast<float>(c["x"].get<double>()),
                                 static_cast<float>(c["y"].get<double>()),
                                 static_cast<float>(c["w"].get<double>()),
                                 static_cast<float>(c["h"].get<double>()),
                                 points.empty() ? nullptr : points.data(),
                                 points.size() / 2};
      const MaskView current = current_of(c, current_bytes, w, h);
      ASSERT_EQ(selection_shape(&shape, &current, out.data(), out.size(), w, h), 0u);
    } else if (kernel == "color") {
      std::vector<uint32_t> pixels = words_from_hex(c["pixels"]);
      const RasterView source = raster_of(pixels, w, h);
      const MaskView current = current_of(c, current_bytes, w, h);
      const ColorSelectionOptions options{c["kind"], c["mode"], c["x"], c["y"], c["tolerance"], c["contiguous"]};
      ASSERT_EQ(select_color(&options, &source, &current, out.data(), out.size()), 0u);
    } else if (kernel == "edges") {
      const std::vector<uint8_t> plane = from_hex(c["plane"]);
      const MaskView mask = mask_of(plane, w, h);
      const EdgeOptions options{c["kind"], c["radius"], c["edge"]};
      SCOPED_TRACE("kind " + std::to_string(options.kind) + " radius " + std::to_string(options.radius) +
                   " edge " + std::to_string(options.edge));
      ASSERT_EQ(selection_edges(&options, &mask, out.data(), out.size()), 0u);
    } else if (kernel == "alpha") {
      std::vector<std::vector<uint32_t>> storage;
      std::vector<RasterView> sources;
      for (const auto& s : c["sources"]) storage.push_back(words_from_hex(s));
      // Views are taken in a second loop, once storage has stopped growing.
      for (auto& s : storage) sources.push_back(raster_of(s, w, h));
      const MaskView current = current_of(c, current_bytes, w, h);
      ASSERT_EQ(select_alpha(sources.data(), sources.size(), c["mode"], &current, out.data(), out.size()), 0u);
    } else {
      FAIL() << kernel;
    }
    // A result of -1 means the planes are equal. The conditionals in the message keep -1 from
    // being used as an index, and int{} prints the bytes as numbers, not characters.
    const long at = first_difference(out, expected);
    EXPECT_EQ(at, -1) << "at " << at << " got " << (at >= 0 ? int{out[size_t(at)]} : 0) << " want "
                      << (at >= 0 ? int{expected[size_t(at)]} : 0);
  }
}

}  // namespace
}  // namespace tavelu::painting
