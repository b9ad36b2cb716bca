#pragma once
// One pen sample as the queue keeps it and the canvas reads it: a plain
// 20-byte record copied by value.

#include <cstdint>

#include "windowing/pen_source.h"

namespace tavelu::desktop {

using windowing::PenPhase;

struct PenSample {
  float x = 0.0f;  // client-area physical pixels
  float y = 0.0f;
  float pressure = 0.0f;  // 0..1
  std::uint32_t time = 0;  // milliseconds; 0 in made-up samples
  PenPhase phase = PenPhase::move;
  std::uint8_t eraser = 0;  // 0 or 1

  bool operator==(const PenSample&) const = default;
};

static_assert(sizeof(PenSample) == 20);

}  // namespace tavelu::desktop
