/*
 * Picks the canvas pointer from a set of facts without changing them. A running stroke is looked
 * at first, then the held keys, then the tool, with tool_cursor settling what the painting mode
 * shows. The holds are tested in the same order as in press_tool_override, so the pointer agrees
 * with the tool a press would get.
 */
#include "desktop/canvas/canvas_cursor.h"

#include "engine/view/view.h"

namespace tavelu::desktop {

namespace {

using windowing::CursorShape;

constexpr auto brush = static_cast<std::uint8_t>(engine::ToolKind::brush);
constexpr auto eraser = static_cast<std::uint8_t>(engine::ToolKind::eraser);
constexpr auto picker = static_cast<std::uint8_t>(engine::ToolKind::picker);
constexpr auto hand = static_cast<std::uint8_t>(engine::ToolKind::hand);
constexpr auto zoom = static_cast<std::uint8_t>(engine::ToolKind::zoom);

CanvasCursor shape(CursorShape s) { return CanvasCursor{s, false, false}; }

// Liquify outranks the painting mode, and the mode outranks the tool: in move mode even the picker
// shows the move shape. The eraser in brush mode gets the outline, while the brush in fill mode
// gets a plain crosshair.
CanvasCursor tool_cursor(const CanvasCursorFacts& facts, std::uint8_t tool) {
  if (facts.liquify_open) return shape(facts.liquify_ready ? CursorShape::hidden : CursorShape::crosshair);
  if (facts.painting_mode == PaintingMode::move) return shape(CursorShape::move);
  if (facts.painting_mode == PaintingMode::brush && tool != picker) return CanvasCursor{CursorShape::hidden, true, false};
  return CanvasCursor{CursorShape::crosshair, false, tool == picker};
}

}  // namespace

std::uint8_t effective_canvas_tool(const CanvasCursorFacts& facts) {
  if (facts.holds.erase && facts.painting_mode == PaintingMode::brush && facts.tool_copy == brush) return eraser;
  return facts.tool_copy;
}

CanvasCursor choose_canvas_cursor(const CanvasCursorFacts& facts) {
  const HoldGestures& holds = facts.holds;
  // Held keys are ignored while a stroke runs, so pressing one midway does not change the pointer.
  if (facts.stroke) {
    if (facts.pointer || facts.tool_copy == hand) return shape(CursorShape::grab);
    if (facts.tool_copy == zoom) return shape(CursorShape::zoom_in);
    return tool_cursor(facts, facts.tool_copy);
  }
  if (holds.pan) return shape(CursorShape::grab);
  const bool colour_mode = facts.painting_mode == PaintingMode::brush || facts.painting_mode == PaintingMode::fill ||
                           facts.painting_mode == PaintingMode::gradient;
  // Outside the colour modes a held pick does nothing here and the zoom holds and the tool decide.
  if (holds.pick && colour_mode) return facts.pointer ? shape(CursorShape::grab) : tool_cursor(facts, picker);
  if (holds.zoom || holds.zoom_out) return shape(facts.pointer ? CursorShape::grab : CursorShape::zoom_in);
  const std::uint8_t tool = effective_canvas_tool(facts);
  if (facts.pointer || tool == hand) return shape(CursorShape::grab);
  if (tool == zoom) return shape(CursorShape::zoom_in);
  return tool_cursor(facts, tool);
}

}  // namespace tavelu::desktop
