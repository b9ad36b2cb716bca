// A compositing request decoded from a fuzz input, for the compositing
// library's entries and the native backend over them: a small canvas, layers,
// masks, a step program, lookup tables, HSL records and a destination. Every
// pointer points at a buffer at least as long as the length beside it says;
// the values themselves (counts within those lengths, sides, strides,
// positions, kinds, indices, floats) are whatever the input holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "input.h"
#include "tavelu/compositing.h"

namespace tavelu::fuzz {

struct Scene {
  std::uint32_t canvas_width = 1;
  std::uint32_t canvas_height = 1;
  std::vector<std::vector<std::uint32_t>> layer_pixels;
  std::vector<CompositeLayer> layers;
  std::vector<std::vector<std::uint8_t>> mask_planes;
  std::vector<MaskSource> masks;
  std::vector<CompositeStep> steps;
  std::vector<std::uint8_t> tables;  // whole and partial 256-byte tables
  std::vector<HslAdjustment> hsl;
  std::vector<std::uint32_t> destination_words;  // RGBA destination, or A8 bytes inside
  RasterView destination{};
  HistogramRequest histogram{};

  static constexpr std::uint32_t kMaxSide = 24;

  explicit Scene(Input& in, std::uint64_t destination_element_bytes = 4) {
    canvas_width = 1 + in.below(kMaxSide);
    canvas_height = 1 + in.below(kMaxSide);
    const std::uint64_t pixels = std::uint64_t{canvas_width} * canvas_height;

    const std::uint32_t layer_count = in.below(5);
    for (std::uint32_t i = 0; i < layer_count; ++i) {
      // Mostly the whole canvas; sometimes short or long.
      const std::uint64_t words = in.below(4) != 0 ? pixels : in.below(static_cast<std::uint32_t>(pixels) + 8);
      std::vector<std::uint32_t> plane(words);
      for (std::uint32_t& word : plane) word = in.below(3) == 0 ? in.take<std::uint32_t>() : 0xFF000000u * (word & 1);
      layer_pixels.push_back(std::move(plane));
    }
    for (std::uint32_t i = 0; i < layer_count; ++i) {
      CompositeLayer layer{};
      layer.pixels = layer_pixels[i].empty() ? nullptr : layer_pixels[i].data();
      layer.len = layer_pixels[i].size();
      layer.opacity = in.below(2) == 0 ? 255 : in.take<std::uint32_t>() % 300;
      layer.visible = in.below(4) != 0 ? 1 : in.take<std::uint32_t>();
      layer.blend_mode = in.below(2) == 0 ? 0 : in.take<std::uint32_t>() % 30;
      layer.reserved = in.take<std::uint32_t>();
      layers.push_back(layer);
    }

    const std::uint32_t mask_count = in.below(4);
    for (std::uint32_t i = 0; i < mask_count; ++i) {
      MaskSource mask{};
      if (in.below(2) == 0) {
        // The stride from one short of the width to two past it; the plane
        // sometimes a byte short.
        const std::uint32_t stride = canvas_width - 1 + in.below(4);
        std::uint64_t bytes = std::uint64_t{stride} * canvas_height;
        if (bytes > 0 && in.below(4) == 0) bytes -= 1;
        std::vector<std::uint8_t> plane(bytes);
        for (std::uint8_t& b : plane) b = in.take<std::uint8_t>();
        mask_planes.push_back(std::move(plane));
        mask.data = mask_planes.back().empty() ? nullptr : mask_planes.back().data();
        mask.len = mask_planes.back().size();
        mask.stride = stride;
        mask.fill = in.below(4) == 0 ? in.take<std::uint32_t>() : 0;
      } else {
        mask.data = nullptr;
        mask.len = in.below(4) == 0 ? in.take<std::uint32_t>() : 0;
        mask.stride = in.below(4) == 0 ? in.take<std::uint32_t>() : 0;
        mask.fill = in.below(2) == 0 ? in.take<std::uint8_t>() : in.take<std::uint32_t>();
      }
      masks.push_back(mask);
    }

    const std::uint32_t step_count = in.below(17);
    for (std::uint32_t i = 0; i < step_count; ++i) {
      CompositeStep step{};
      step.kind = in.below(2) == 0 ? in.below(16) : in.take<std::uint32_t>();
      step.a = in.below(4) != 0 ? in.below(20) : in.take<std::uint32_t>();
      step.b = in.below(4) != 0 ? in.below(20) : in.take<std::uint32_t>();
      step.c = in.below(4) != 0 ? in.below(30) : in.take<std::uint32_t>();
      step.value = in.below(2) == 0 ? static_cast<float>(in.below(256)) / 255.0f : in.take<float>();
      steps.push_back(step);
    }

    const std::uint32_t table_bytes = in.below(2) == 0 ? 256 * in.below(5) : in.take<std::uint16_t>() % 1300;
    tables.resize(table_bytes);
    for (std::uint8_t& b : tables) b = in.take<std::uint8_t>();

    const std::uint32_t hsl_count = in.below(4);
    for (std::uint32_t i = 0; i < hsl_count; ++i) {
      HslAdjustment record{};
      record.hue = in.below(2) == 0 ? static_cast<double>(in.below(361)) - 180.0 : in.take<double>();
      record.saturation = in.below(2) == 0 ? static_cast<double>(in.below(201)) - 100.0 : in.take<double>();
      record.lightness = in.below(2) == 0 ? static_cast<double>(in.below(201)) - 100.0 : in.take<double>();
      hsl.push_back(record);
    }

    // The destination: mostly a whole or partial rectangle of the canvas.
    destination.width = in.below(4) != 0 ? 1 + in.below(canvas_width) : in.take<std::uint32_t>() % 5000;
    destination.height = in.below(4) != 0 ? 1 + in.below(canvas_height) : in.take<std::uint32_t>() % 5000;
    destination.x = in.below(4) != 0 ? in.below(canvas_width) : in.take<std::uint32_t>();
    destination.y = in.below(4) != 0 ? in.below(canvas_height) : in.take<std::uint32_t>();
    destination.stride = destination.width + (in.below(4) == 0 ? in.below(4) : 0);
    if (in.below(8) == 0) destination.stride = in.take<std::uint32_t>() % 5000;
    destination.reserved = in.take<std::uint32_t>();
    std::uint64_t extent = 0;
    if (destination.width != 0 && destination.height != 0)
      extent = std::uint64_t{destination.height - 1} * destination.stride + destination.width;
    // Elements the buffer holds: the extent, give or take a few, within reason.
    std::uint64_t elements = extent + in.below(3);
    if (in.below(8) == 0 && elements > 0) elements -= 1 + in.below(2) % elements;
    if (elements > (std::uint64_t{1} << 20)) elements = std::uint64_t{1} << 20;
    const std::uint64_t words = (elements * destination_element_bytes + 3) / 4;
    if (in.below(16) == 0 && !layer_pixels.empty() && !layer_pixels[0].empty()) {
      // Over the first layer's pixels: inputs and output must not overlap.
      destination.data = layer_pixels[0].data();
      destination.len = layer_pixels[0].size() * 4 / destination_element_bytes;
    } else {
      destination_words.assign(words + 1, 0x5A5A5A5Au);
      destination.data = in.below(16) == 0 ? nullptr : destination_words.data();
      destination.len = elements;
    }

    histogram.header = AbiHeader{in.below(8) == 0 ? in.take<std::uint32_t>() : 1u,
                                 in.below(8) == 0 ? in.take<std::uint32_t>() : std::uint32_t{sizeof(HistogramRequest)}};
    histogram.width = in.below(4) != 0 ? canvas_width : in.take<std::uint32_t>() % 5000;
    histogram.height = in.below(4) != 0 ? canvas_height : in.take<std::uint32_t>() % 5000;
    histogram.stride = in.below(4) != 0 ? histogram.width : in.take<std::uint32_t>() % 5000;
    histogram.max_samples = in.below(2) == 0 ? 1 + in.below(255) : in.take<std::uint32_t>();
  }

  std::uint32_t table_count() const { return static_cast<std::uint32_t>(tables.size() / 256); }
};

// The destination's bytes before a call; afterwards, what may have changed.
struct DestinationWatch {
  const Scene& scene;
  std::uint64_t element_bytes;
  std::vector<std::uint32_t> before;

  DestinationWatch(const Scene& s, std::uint64_t bytes) : scene(s), element_bytes(bytes), before(s.destination_words) {}

  bool inside(std::uint64_t byte) const {
    const RasterView& view = scene.destination;
    const std::uint64_t element = byte / element_bytes;
    if (view.stride == 0) return false;
    const std::uint64_t row = element / view.stride;
    const std::uint64_t column = element % view.stride;
    return row < view.height && column < view.width;
  }

  void after(std::uint32_t status) const {
    if (scene.destination.data != scene.destination_words.data() || scene.destination_words.empty()) return;
    const auto* old_bytes = reinterpret_cast<const std::uint8_t*>(before.data());
    const auto* new_bytes = reinterpret_cast<const std::uint8_t*>(scene.destination_words.data());
    for (std::uint64_t i = 0; i < before.size() * 4; ++i) {
      if (old_bytes[i] == new_bytes[i]) continue;
      check(status == TAVELU_OK, "a failed entry writes nothing");
      check(inside(i), "an entry writes only inside its destination rectangle");
    }
  }
};

}  // namespace tavelu::fuzz
