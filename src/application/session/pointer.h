#pragma once
// One pen sample: its record, its JSON reading and writing, and the range
// check every sample passes before it reaches a tool.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/view/view.h"

namespace tavelu::application {

enum class PointerPhase : std::uint8_t { down = 0, move = 1, up = 2, cancel = 3 };

struct Pointer {
  PointerPhase phase = PointerPhase::down;
  float x = 0.0f;
  float y = 0.0f;
  float pressure = 1.0f;
  // The caller's time stamp in milliseconds.
  std::uint32_t time = 0;
  bool pen = false;
  bool eraser = false;
  // The tool of this contact instead of the selected one.
  std::optional<engine::ToolKind> tool_override;
  // Position in view (screen) coordinates.
  std::optional<float> view_x;
  std::optional<float> view_y;

  bool operator==(const Pointer&) const = default;
};

// An object (unknown keys ignored) or an array of up to ten values in field
// order; phase, x and y are required.
Result<Pointer, json::Error> read_pointer_argument(const json::Value& value);

// "invalid_pointer" / "Invalid coordinates or pressure" unless x, y (and the
// view coordinates that are present) are finite and within 32768 in
// magnitude and the pressure is finite and within 0..1.
Status validate_pointer_sample(const Pointer& sample);

// The object of all ten fields; absent optionals are null.
json::Value write_pointer_json(const Pointer& sample);

// One line naming every field in order, as the journal records a refused
// sample: Pointer { phase: Down, x: 10.0, ..., tool_override: None, ... }.
std::string format_pointer_debug(const Pointer& sample);

}  // namespace tavelu::application
