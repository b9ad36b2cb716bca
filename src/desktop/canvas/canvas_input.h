#pragma once
// The canvas input state and the road from a press, drag or release on the
// document area to the painting session's contact: `Pointer` samples built
// field by field, the straight-stroke constraint, and the housekeeping that
// ends or forgets a contact. Refusals become the status line.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "application/session/pointer.h"
#include "common/json/json.h"
#include "desktop/app/brush_mirror.h"
#include "desktop/app/recent_colors.h"
#include "desktop/canvas/gestures/brush_adjust.h"
#include "desktop/canvas/gestures/canvas_movement.h"
#include "desktop/canvas/gestures/gradient_drag.h"
#include "desktop/canvas/gestures/selection_gesture.h"
#include "desktop/canvas/hold_gestures.h"
#include "desktop/canvas/view_mapping.h"
#include "i18n/composed_text.h"
#include "ui/input_events.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::desktop {

// The canvas tool chosen in the toolbox.
enum class PaintingMode : std::uint8_t {
  brush,
  fill,
  gradient,
  selection_rectangle,
  selection_ellipse,
  selection_lasso,
  selection_polygon,
  selection_wand,
  move,
};

inline constexpr std::uint8_t no_contact_button = 255;

struct StraightLine {
  enum class State : std::uint8_t { off, anchored, locked };
  State state = State::off;
  ViewPoint anchor;
  ViewPoint direction;
  // Squared document pixels.
  float dead_zone = 0.0f;
  ViewPoint last;
};

using Rgb24 = Rgb;

struct CanvasInputState {
  bool contact = false;
  // 0 primary, 2 middle; 255 for pen contacts and none.
  std::uint8_t contact_button = no_contact_button;
  bool stroke = false;
  bool pointer = false;
  ViewPoint last_screen;
  float last_pressure = 1.0f;
  bool pen_eraser = false;
  std::uint8_t tool_copy = 0;
  PaintingMode painting_mode = PaintingMode::brush;
  // The toolbox's combine mode of selection clicks.
  std::string selection_mode = "replace";
  StraightLine straight;
  RecentColors recent;
  // The routing's state: a pen stroke is down on the canvas, where the pen
  // and the mouse were last seen over it.
  bool pen_contact = false;
  std::optional<ViewPoint> pen_hover;
  std::optional<ViewPoint> mouse_hover;
  // The canvas's own gestures; at most one runs.
  std::optional<SelectionGesture> selection_shape;
  std::optional<CanvasMovement> movement;
  GradientDrag gradient;
  BrushAdjustState brush_adjust;
};

// The canvas holds the pointer: its contact, stroke or pointer flag is set
// (they are cleared together when the pointer state resets).
constexpr bool canvas_pointer_held(const CanvasInputState& input) {
  return input.contact || input.stroke || input.pointer;
}

// Where the document lies this frame.
struct CanvasPlacement {
  ViewRect canvas = nothing_rect();
  ViewRect image = nothing_rect();
  float zoom = 1.0f;
  DocumentExtent document;
  MirrorFlags mirror;
};

struct GradientRoad {
  GradientColours colours;
  GradientOptions options;
  // Called after a gradient was laid.
  std::function<void()> remember;
};

// What the canvas reads of the frame around it.
struct CanvasSurroundings {
  // Nothing reaches the tools.
  bool locked = false;
  // Something outside the canvas owns it (a window, the palette, a pending
  // re-sync of the copies, a queued command), so the copies are not pushed.
  bool held = false;
  bool free_transform_open = false;
  bool liquify_open = false;
  // The window the canvas is drawn in has the focus, and which one it is.
  bool focused = true;
  std::uint64_t viewport = 0;
};

// What the road reaches: the session, the input state, the placement, the
// status line, and the desktop's own steps (the action runner, the refresh
// of the interface's copies after the session changed).
struct CanvasRoad {
  application::PaintingSession& session;
  CanvasInputState& input;
  CanvasPlacement& placement;
  i18n::ComposedText& status;
  // An expected revision makes the action fail when the document moved on.
  std::function<bool(std::string_view action, json::Value args, std::optional<std::uint64_t> expected_revision)>
      run_action;
  std::function<void()> sync_from_session;
  // The brush copy's foreground colour and opacity.
  std::function<Rgb24()> foreground;
  std::function<float()> opacity;
  // What a gradient drag sends with, and how it remembers its colours.
  std::function<GradientRoad()> gradient;
  CanvasSurroundings around;
  // Sends the brush copy's changes, then the view copy's unless the canvas
  // is held: what a press does before it acts on the session.
  std::function<void()> push_copies;
  // The brush copy's radius and hardness.
  std::function<BrushAdjustValues()> brush_size;
  // The view copy as the frame holds it now (a refresh from the session
  // renews it).
  std::function<CanvasView()> view;
};

ViewPoint canvas_to_document(const CanvasPlacement& placement, ViewPoint screen);
// The straight-line constraint over a document position; `dead_zone` off
// for the release.
ViewPoint constrain_to_line(StraightLine& line, ViewPoint position, bool dead_zone);
ViewPoint canvas_point_with_line_constraint(CanvasRoad& road, ViewPoint screen, bool dead_zone = true);

// A mouse sample's time: the frame's input time in ms, within u32.
std::uint32_t mouse_time_ms(double frame_seconds);

struct PressInput {
  ViewPoint screen;
  float pressure = 1.0f;
  std::uint32_t time = 0;
  bool pen = false;
  HoldGestures holds;
  bool middle = false;
  ui::Modifiers modifiers;
};

// The override of a press, first match.
std::optional<engine::ToolKind> press_tool_override(const HoldGestures& holds, bool middle, PaintingMode mode,
                                                    std::uint8_t tool_copy);

// Whether the press was taken.
bool canvas_press(CanvasRoad& road, const PressInput& press);
void canvas_drag(CanvasRoad& road, ViewPoint screen, float pressure, std::uint32_t time, bool pen, bool shift);
// True when a session contact was finished here.
bool canvas_release(CanvasRoad& road, ViewPoint screen, float pressure, std::uint32_t time, bool pen,
                    bool shift = false);

// Finishes any session contact without a message and forgets the gestures.
void reset_pointer_contact(CanvasRoad& road);
// Forgets every canvas gesture without touching the session.
void clear_canvas_gestures(CanvasInputState& input, const application::PaintingSession& session);
// A movement of owners runs: ending the canvas contact then only forgets
// the gestures.
constexpr bool owner_movement_runs(const CanvasInputState& input) {
  return input.movement && input.movement->owner_movement;
}
// Finishes the contact for a command; a failure goes to the status line.
void end_canvas_contact(CanvasRoad& road);

}  // namespace tavelu::desktop
