// The direct composite against references written apart from it: random
// stacks composited by a NumPy transcription of the rule
// (reference/direct_composite.py), whole and in rectangles, and a sweep of
// the rule's per-channel inputs against a plain transcription here. Every
// build of the rectangle kernel this processor runs is checked, as well as
// the document's render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/graph/default_graph.h"
#include "engine/render/detail/direct_kernels.h"
#include "engine/render/display_render.h"
#include "reference_script.h"

namespace tavelu::engine {
namespace {

struct Build {
  const char* name;
  const detail::DirectKernels* kernels;
  bool available;
};

std::vector<Build> builds() {
  return {{"baseline", &detail::baseline_direct_kernels, true},
          {"avx2", &detail::avx2_direct_kernels, __builtin_cpu_supports("avx2") != 0},
          {"avx512", &detail::avx512_direct_kernels,
           __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0}};
}

std::vector<nlohmann::json> reference_stacks() {
  return tavelu::testing::reference_json_lines("tests/engine/reference/direct_composite.py 12");
}

std::vector<uint32_t> words_of(const std::string& hex) {
  std::vector<uint32_t> words(hex.size() / 8);
  for (size_t i = 0; i < words.size(); ++i) {
    uint32_t word = 0;
    for (int byte = 3; byte >= 0; --byte) {
      word = word << 8 | static_cast<uint32_t>(std::stoul(hex.substr(8 * i + 2 * static_cast<size_t>(byte), 2), nullptr, 16));
    }
    words[i] = word;
  }
  return words;
}

// Rectangles of a width x height canvas the kernels are run on: the whole
// canvas, whose rows follow each other in the output, and rectangles whose
// rows do not (`padding` words after each row, which must stay untouched).
struct Region {
  const char* name;
  DamageRect rect;
  uint64_t padding;
};

std::vector<Region> regions(uint64_t width, uint64_t height) {
  const uint64_t x0 = width / 3;
  const uint64_t x1 = std::max(x0 + 1, width - width / 5);
  return {{"whole canvas", {0, 0, width, height}, 0},
          {"whole rows into wider rows", {0, 0, width, height}, 3},
          {"inner rectangle", {x0, height / 4, x1, height}, 0},
          {"inner rectangle into wider rows", {x0, height / 4, x1, height}, 5},
          {"one column", {width / 2, 0, width / 2 + 1, height}, 0}};
}

TEST(DirectCompositeReference, MatchesTheNumpyTranscriptionOnRandomStacks) {
  const std::vector<nlohmann::json> stacks = reference_stacks();
  ASSERT_EQ(stacks.size(), 48u) << "the reference script did not run";
  for (size_t c = 0; c < stacks.size(); ++c) {
    const nlohmann::json& stack = stacks[c];
    const uint64_t width = stack["width"];
    const uint64_t height = stack["height"];
    const std::vector<uint32_t> expected = words_of(stack["composite"]);
    Document document = create_blank_document(width, height);
    document.layers.rasters.clear();
    document.layers.records.clear();
    std::vector<DirectLayer> visible;
    for (const nlohmann::json& layer : stack["layers"]) {
      Raster raster;
      raster.pixels = words_of(layer["pixels"]);
      raster.opacity = layer["opacity"];
      raster.visible = layer["visible"].get<bool>() ? 1 : 0;
      document.layers.rasters.push_back(raster);
      document.layers.records.push_back(LayerRecord{"", std::nullopt, document.layers.records.size() + 1});
    }
    document.compositing.graph = default_linked_graph(std::vector<uint32_t>(document.layers.rasters.size(), 0));
    for (const Raster& raster : document.layers.rasters) {
      if (raster.visible && raster.opacity != 0) visible.push_back({raster.pixels.data(), raster.opacity});
    }
    std::fill(document.display.composite.begin(), document.display.composite.end(), 0xDEADBEEFu);
    mark_document_fully_damaged(document);
    render_display_damage(document);
    EXPECT_EQ(document.display.composite, expected) << "stack " << c << ", " << width << " x " << height;
    for (const Build& build : builds()) {
      if (!build.available || visible.empty()) continue;
      for (const Region& region : regions(width, height)) {
        const DamageRect& rect = region.rect;
        const uint64_t columns = rect.x1 - rect.x0;
        const uint64_t stride = columns + region.padding;
        std::vector<uint32_t> got(stride * (rect.y1 - rect.y0), 0xDEADBEEFu);
        if (visible.size() == 1 && visible[0].opacity == 255) {
          build.kernels->copy(visible[0].pixels, width, rect, got.data(), stride);
        } else {
          build.kernels->composite(visible.data(), visible.size(), width, rect, got.data(), stride);
        }
        for (uint64_t y = rect.y0; y < rect.y1; ++y) {
          const uint32_t* row = got.data() + (y - rect.y0) * stride;
          ASSERT_TRUE(std::equal(row, row + columns, expected.begin() + static_cast<std::ptrdiff_t>(y * width + rect.x0)))
              << build.name << ", stack " << c << ", " << region.name << ", row " << y;
          // Nothing is written past the rectangle's rows.
          ASSERT_TRUE(std::all_of(row + columns, row + stride, [](uint32_t word) { return word == 0xDEADBEEFu; }))
              << build.name << ", stack " << c << ", " << region.name << ", row " << y;
        }
      }
    }
  }
}

// The rule, written out from its definition with wide integers.
uint32_t rule(uint32_t m, uint32_t s, uint32_t opacity) {
  const int64_t t = int64_t{opacity} * (s >> 24) / 255;
  if (t == 0) return m;
  const int64_t am = m >> 24;
  if (t == 255 || am == 0) return static_cast<uint32_t>(t << 24) | (s & 0xFFFFFFu);
  const int64_t u = am * (255 - t);
  const int64_t a = t + (u + 127) / 255;
  uint32_t out = static_cast<uint32_t>(a << 24);
  for (int shift : {16, 8, 0}) {
    const int64_t cs = (s >> shift) & 255;
    const int64_t cm = (m >> shift) & 255;
    const int64_t c = std::min<int64_t>(255, (cs * t * 255 + cm * u + a * 127) / (a * 255));
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

// Rectangles of a larger canvas, whose strips gather many short rows, split
// long ones and run across whole rows, against the rule composited pixel by
// pixel: five layers of painted runs at several opacities.
TEST(DirectCompositeReference, RectanglesOfALargerCanvas) {
  constexpr uint64_t kWidth = 1500;
  constexpr uint64_t kHeight = 90;
  std::mt19937 random(11);
  std::vector<std::vector<uint32_t>> planes(5, std::vector<uint32_t>(kWidth * kHeight));
  for (std::vector<uint32_t>& plane : planes) {
    for (size_t i = 0; i < plane.size();) {
      const size_t end = std::min(plane.size(), i + 1 + random() % 40);
      const uint32_t kind = random() % 4;
      for (; i < end; ++i) {
        const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        plane[i] = alpha << 24 | (random() & 0xFFFFFFu);
      }
    }
  }
  const DirectLayer layers[] = {{planes[0].data(), 255}, {planes[1].data(), 200}, {planes[2].data(), 255},
                                {planes[3].data(), 37}, {planes[4].data(), 255}};
  std::vector<uint32_t> expected(kWidth * kHeight);
  for (size_t i = 0; i < expected.size(); ++i) {
    uint32_t m = 0;
    for (const DirectLayer& layer : layers) m = rule(m, layer.pixels[i], layer.opacity);
    expected[i] = m;
  }
  const struct {
    const char* name;
    DamageRect rect;
  } cases[] = {{"whole canvas", {0, 0, kWidth, kHeight}},
               {"narrow column of many rows", {701, 0, 706, kHeight}},
               {"rows of a few blocks", {33, 5, 77, 88}},
               {"rows just past a strip", {3, 1, 1031, 9}},
               {"long rows", {17, 20, 1499, 31}},
               {"whole rows, not the whole canvas", {0, 40, kWidth, 47}}};
  for (const Build& build : builds()) {
    if (!build.available) continue;
    for (const auto& [name, rect] : cases) {
      const uint64_t columns = rect.x1 - rect.x0;
      std::vector<uint32_t> got(columns * (rect.y1 - rect.y0), 0xDEADBEEFu);
      build.kernels->composite(layers, 5, kWidth, rect, got.data(), columns);
      for (uint64_t y = rect.y0; y < rect.y1; ++y) {
        for (uint64_t x = rect.x0; x < rect.x1; ++x) {
          ASSERT_EQ(got[(y - rect.y0) * columns + x - rect.x0], expected[y * kWidth + x])
              << build.name << ", " << name << ", pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

// One full-opacity layer is a copy in which every pixel of alpha 0 becomes
// 0; a copy this large bypasses the caches. Rows a few words wider than the
// canvas start at every alignment.
TEST(DirectCompositeReference, LargeCopy) {
  constexpr uint64_t kSide = 2048;
  constexpr uint64_t kStride = kSide + 3;
  std::mt19937 random(5);
  std::vector<uint32_t> plane(kSide * kSide);
  for (uint32_t& pixel : plane) pixel = (random() % 3 == 0 ? 0u : static_cast<uint32_t>(random() % 256) << 24) | (random() & 0xFFFFFFu);
  const DirectLayer layer{plane.data(), 255};
  for (const Build& build : builds()) {
    if (!build.available) continue;
    std::vector<uint32_t> got(kStride * kSide, 0xDEADBEEFu);
    build.kernels->copy(layer.pixels, kSide, DamageRect{0, 0, kSide, kSide}, got.data(), kStride);
    for (uint64_t y = 0; y < kSide; ++y) {
      for (uint64_t x = 0; x < kStride; ++x) {
        const uint32_t source = x < kSide ? plane[y * kSide + x] : 0xDEADBEEFu;
        const uint32_t expected = x < kSide && (source >> 24) == 0 ? 0u : source;
        ASSERT_EQ(got[y * kStride + x], expected) << build.name << ", pixel (" << x << ", " << y << ")";
      }
    }
  }
}

// Every pair of source and backdrop alphas, each with 256 random colour
// pairs in each channel, at full opacity and at a random one: about 10^8
// channel samples per build.
TEST(DirectCompositeReference, SweepOfEveryAlphaPairAndChannelInput) {
  std::mt19937 random(7);
  constexpr uint32_t kPerPair = 256;
  std::vector<uint32_t> backdrop(256 * kPerPair);
  std::vector<uint32_t> source(256 * kPerPair);
  std::vector<uint32_t> expected(256 * kPerPair);
  std::vector<uint32_t> got(256 * kPerPair);
  uint64_t samples = 0;
  for (uint32_t below = 0; below < 256; ++below) {
    for (const uint32_t opacity : {255u, static_cast<uint32_t>(random() % 256)}) {
      for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (uint32_t k = 0; k < kPerPair; ++k) {
          const uint32_t i = alpha * kPerPair + k;
          backdrop[i] = below << 24 | (random() & 0xFFFFFFu);
          source[i] = alpha << 24 | (random() & 0xFFFFFFu);
          expected[i] = rule(rule(0, backdrop[i], 255), source[i], opacity);
        }
      }
      const DirectLayer layers[] = {{backdrop.data(), 255}, {source.data(), opacity}};
      for (const Build& build : builds()) {
        if (!build.available) continue;
        build.kernels->composite(layers, 2, got.size(), DamageRect{0, 0, got.size(), 1}, got.data(), got.size());
        if (got != expected) {
          for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], expected[i]) << build.name << ": backdrop " << std::hex << backdrop[i] << " source "
                                           << source[i] << " opacity " << std::dec << opacity;
          }
        }
        samples += 3 * got.size();
      }
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(direct_over(direct_over(0, backdrop[i], 255), source[i], opacity), expected[i]);
      }
    }
  }
  EXPECT_GE(samples, 100000000u);
}

}  // namespace
}  // namespace tavelu::engine
