// The direct composite against references written apart from it: random
// stacks composited by a NumPy transcription of the rule
// (reference/direct_composite.py), and a sweep of the rule's per-channel
// inputs against a plain transcription here. Every build of the row kernel
// this processor runs is checked, as well as the document's render.
#include <gtest/gtest.h>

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
      std::vector<uint32_t> row(width * height, 0xDEADBEEFu);
      for (uint64_t y = 0; y < height; ++y) {
        if (visible.size() == 1 && visible[0].opacity == 255) {
          build.kernels->copy_row(visible[0].pixels + y * width, static_cast<uint32_t>(width), row.data() + y * width);
        } else {
          build.kernels->composite_row(visible.data(), visible.size(), y * width, static_cast<uint32_t>(width),
                                       row.data() + y * width);
        }
      }
      EXPECT_EQ(row, expected) << build.name << ", stack " << c;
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

// Every pair of source and backdrop alphas, each with 256 random colour
// pairs in each channel, at full opacity and at a random one: about 10^8
// channel samples per build.
TEST(DirectCompositeReference, SweepOfTheRulesChannelInputs) {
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
        build.kernels->composite_row(layers, 2, 0, static_cast<uint32_t>(got.size()), got.data());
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
