#pragma once
// The Liquify brush on the canvas as plain arithmetic: one pointer sample
// at a time becomes smoothed, subdivided and mirrored pushes handed to a
// sink (the open draft). A segment longer than 64 radii, a point that is
// not a number, or the step limit stops the stroke until the next press.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"
#include "desktop/canvas/view_mapping.h"
#include "engine/liquify/liquify_request.h"

namespace tavelu::desktop {

inline constexpr std::uint64_t liquify_step_limit = 8192;
inline constexpr std::uint64_t liquify_segment_limit = 64;

struct LiquifyMirror {
  // Bit 0 mirrors across the vertical line x = axis_x, bit 1 across the
  // horizontal line y = axis_y.
  std::uint8_t flags = 0;
  float axis_x = 0;
  float axis_y = 0;
};

// The push and its mirrors: itself, the vertical mirror, then the
// horizontal mirror of each of those.
struct LiquifyArms {
  std::array<engine::LiquifyPush, 4> pushes{};
  std::uint32_t count = 0;
  std::span<const engine::LiquifyPush> given() const { return std::span(pushes).first(count); }
};
LiquifyArms liquify_push_arms(const engine::LiquifyPush& push, const LiquifyMirror& mirror);

// Up to four distinct brush centres for the circle drawn on the canvas.
struct LiquifyCentres {
  std::array<ViewPoint, 4> points{};
  std::uint32_t count = 0;
};
LiquifyCentres liquify_brush_centres(ViewPoint p, const LiquifyMirror& mirror);

struct LiquifyStroke {
  bool active = false;
  bool stopped = false;
  ViewPoint last;
  std::uint32_t last_time = 0;
};

enum class LiquifyInput : std::uint8_t { down, move, up, cancel };

struct LiquifySample {
  LiquifyInput kind = LiquifyInput::move;
  ViewPoint position;  // document pixels
  float pressure = 1.0f;
  std::uint32_t time = 0;  // ms
  // Inside the canvas rectangle, over the canvas itself.
  bool over = false;
};

struct LiquifyBrush {
  float radius = 4;
  float strength = 0.6f;
  bool pressure_strength = true;
  float stabilizer = 0;
  LiquifyMirror mirror;
};

// Where the pushes go.
class LiquifyStrokeSink {
 public:
  virtual ~LiquifyStrokeSink() = default;
  // Steps held so far; nothing is pushed from the limit on.
  virtual std::uint64_t held_steps() const = 0;
  // Whether the field changed.
  virtual Result<bool, std::string> push(std::span<const engine::LiquifyPush> arms) = 0;
};

struct LiquifyStrokeOutcome {
  // A press started a stroke: the next push opens a new history entry.
  bool began = false;
  // A segment was too long or not a number; the stroke stopped.
  bool large_jump = false;
  bool changed = false;
  std::optional<std::string> error;
};

// One sample of an open stroke (the caller has checked the draft takes
// input; a cancel is always taken).
LiquifyStrokeOutcome liquify_stroke_sample(LiquifyStroke& stroke, const LiquifySample& sample,
                                           const LiquifyBrush& brush, LiquifyStrokeSink& sink);

}  // namespace tavelu::desktop
