// The canvas's pointer by tool, painting mode and hold, the picture it
// shows, and the Trim rectangle.

#include <gtest/gtest.h>

#include "desktop/canvas/canvas_cursor.h"
#include "desktop/canvas/canvas_picture.h"
#include "engine/view/view.h"

namespace tavelu::desktop {
namespace {

using windowing::CursorShape;

// The cursor facts hold the tool as a raw byte, so the enumerators are converted once here.
constexpr auto brush = static_cast<std::uint8_t>(engine::ToolKind::brush);
constexpr auto eraser = static_cast<std::uint8_t>(engine::ToolKind::eraser);
constexpr auto picker = static_cast<std::uint8_t>(engine::ToolKind::picker);
constexpr auto hand = static_cast<std::uint8_t>(engine::ToolKind::hand);
constexpr auto zoom = static_cast<std::uint8_t>(engine::ToolKind::zoom);

TEST(CanvasCursor, ByToolModeAndHold) {
  HoldGestures pan;
  pan.pan = true;
  HoldGestures pick;
  pick.pick = true;
  HoldGestures zooming;
  zooming.zoom = true;
  HoldGestures zooming_out;
  zooming_out.zoom_out = true;
  HoldGestures erase;
  erase.erase = true;
  // Among these expected cursors the first flag is set only for the brush outline, which hides the
  // window's pointer, and the second only for the eyedropper. The flag is what tells the dropper
  // from the plain cross, as both use the crosshair shape.
  const CanvasCursor outline{CursorShape::hidden, true, false};
  const CanvasCursor dropper{CursorShape::crosshair, false, true};
  const CanvasCursor cross{CursorShape::crosshair, false, false};
  const CanvasCursor grab{CursorShape::grab, false, false};
  const CanvasCursor zoom_in{CursorShape::zoom_in, false, false};
  const CanvasCursor move{CursorShape::move, false, false};
  struct Case {
    const char* name;
    CanvasCursorFacts facts;
    CanvasCursor expected;
  };
  // The two trailing flags are easy to swap: stroke means a stroke is running, pointer means a
  // view drag is running. Both default to false, as do the holds.
  const auto facts = [](std::uint8_t tool, PaintingMode mode, HoldGestures holds = {}, bool stroke = false,
                        bool pointer = false) {
    CanvasCursorFacts f;
    f.tool_copy = tool;
    f.painting_mode = mode;
    f.holds = holds;
    f.stroke = stroke;
    f.pointer = pointer;
    return f;
  };
  CanvasCursorFacts liquify = facts(brush, PaintingMode::brush);
  liquify.liquify_open = true;
  // Copied after liquify_open is set, so the two Liquify cases differ only in whether the brush
  // circle is ready.
  CanvasCursorFacts liquify_ready = liquify;
  liquify_ready.liquify_ready = true;
  // The rows fix which fact wins. A view drag gives the grab over a held pick, a held zoom and
  // even a stroke. A stroke ignores the holds, so a held pan over the brush keeps the outline. A
  // held pick works in the brush and gradient modes but leaves a selection mode its cross. Both
  // zoom holds give the same shape. Liquify hides the pointer without asking for the outline, and
  // falls back to the cross until its circle is ready.
  const Case cases[] = {
      {"brush", facts(brush, PaintingMode::brush), outline},
      {"eraser", facts(eraser, PaintingMode::brush), outline},
      {"eyedropper", facts(picker, PaintingMode::brush), dropper},
      {"hand", facts(hand, PaintingMode::brush), grab},
      {"zoom", facts(zoom, PaintingMode::brush), zoom_in},
      {"move mode", facts(brush, PaintingMode::move), move},
      {"fill mode", facts(brush, PaintingMode::fill), cross},
      {"rectangle selection", facts(brush, PaintingMode::selection_rectangle), cross},
      {"eyedropper in a selection mode", facts(picker, PaintingMode::selection_lasso), dropper},
      {"held pan", facts(brush, PaintingMode::brush, pan), grab},
      {"held pick over the brush", facts(brush, PaintingMode::brush, pick), dropper},
      {"held pick over the gradient", facts(brush, PaintingMode::gradient, pick), dropper},
      {"held pick in a selection mode", facts(brush, PaintingMode::selection_ellipse, pick), cross},
      {"held pick while a view drag runs", facts(brush, PaintingMode::brush, pick, false, true), grab},
      {"held zoom", facts(brush, PaintingMode::brush, zooming), zoom_in},
      {"held zoom out", facts(brush, PaintingMode::move, zooming_out), zoom_in},
      {"held zoom while a view drag runs", facts(brush, PaintingMode::brush, zooming, false, true), grab},
      {"a view drag", facts(brush, PaintingMode::brush, {}, false, true), grab},
      {"held erase", facts(brush, PaintingMode::brush, erase), outline},
      {"a stroke ignores the holds", facts(brush, PaintingMode::brush, pan, true), outline},
      {"a stroke of the hand", facts(hand, PaintingMode::brush, {}, true), grab},
      {"a stroke of the zoom", facts(zoom, PaintingMode::brush, zooming, true), zoom_in},
      {"a stroke with the view drag", facts(brush, PaintingMode::brush, {}, true, true), grab},
      {"Liquify without its brush circle", liquify, cross},
      {"Liquify with its brush circle", liquify_ready, CanvasCursor{CursorShape::hidden, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_canvas_cursor(c.facts), c.expected);
  }
}

// The replacement needs the hold, the brush tool and the brush painting mode together. Taking away
// either of the last two leaves the chosen tool as it was.
TEST(CanvasCursor, AHeldEraseTurnsOnlyTheBrushIntoTheEraser) {
  HoldGestures erase;
  erase.erase = true;
  CanvasCursorFacts f;
  f.holds = erase;
  f.tool_copy = brush;
  EXPECT_EQ(effective_canvas_tool(f), eraser);
  f.painting_mode = PaintingMode::fill;
  EXPECT_EQ(effective_canvas_tool(f), brush);
  // The mode goes back to brush first, so the picker is the only reason left for the hold to have
  // no effect.
  f.painting_mode = PaintingMode::brush;
  f.tool_copy = picker;
  EXPECT_EQ(effective_canvas_tool(f), picker);
}

// Candidates are listed from the highest priority to the lowest, ending with the document. Each
// holds a different number, so the expected number also shows that the picture came from the slot
// that won and not from a neighbour.
TEST(CanvasPicture, TheFirstCurrentPreviewWins) {
  struct Case {
    const char* name;
    PictureCandidates candidates;
    ChosenPicture expected;
  };
  // Each row empties more of the leading slots. With 1 and 4 empty, for example, Liquify's 2 is
  // taken although 3 and 5 are present. With no candidate at all the result is none with number 0.
  const Case cases[] = {
      {"every one", {1, 2, 3, 4, 5}, {CanvasPicture::colour_adjustment, 1}},
      {"Liquify over Free Transform", {std::nullopt, 2, 3, std::nullopt, 5}, {CanvasPicture::liquify, 2}},
      {"Free Transform over the shared preview", {std::nullopt, std::nullopt, 3, 4, 5},
       {CanvasPicture::free_transform, 3}},
      {"the shared preview", {std::nullopt, std::nullopt, std::nullopt, 4, 5}, {CanvasPicture::shared_adjustment, 4}},
      {"the document", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 5}, {CanvasPicture::document, 5}},
      {"nothing yet", {}, {CanvasPicture::none, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_canvas_picture(c.candidates), c.expected);
  }
  // Only the colour adjustment and the shared preview count as adjustment previews. Liquify is a
  // preview too, but answers false here.
  EXPECT_TRUE(adjustment_preview_shown({CanvasPicture::colour_adjustment, 1}));
  EXPECT_TRUE(adjustment_preview_shown({CanvasPicture::shared_adjustment, 4}));
  EXPECT_FALSE(adjustment_preview_shown({CanvasPicture::liquify, 2}));
  EXPECT_FALSE(adjustment_preview_shown({CanvasPicture::document, 5}));
}

// The test starts from one state that does give a rectangle, then spoils one condition per case,
// on the dialog's side or on the document's.
TEST(CanvasPicture, TheTrimRectangleOnlyForACurrentChangingPlan) {
  CanvasGeometryDialogState trim;
  // The stamp is the document followed by its revision. It must equal the current one in both
  // parts, as the cases with {8, 3} and {7, 4} show.
  trim.opened_on = DocumentStamp{7, 3};
  trim.width = 64;
  trim.height = 48;
  // The crop fields and the bounds below describe the same rectangle, so this test does not tell
  // which of the two the result is read from.
  trim.crop_x = 4;
  trim.crop_y = 2;
  trim.crop_width = 50;
  trim.crop_height = 40;
  trim.trim = TrimDialogState{};
  trim.trim->bounds = json::Value{{"would_change", true}, {"x", 4}, {"y", 2}, {"width", 50}, {"height", 40}};
  // An empty object is enough: the rectangle depends on a plan being there, not on what it
  // contains.
  trim.trim->plan = json::Value::object();
  const TrimDocumentFacts now{DocumentStamp{7, 3}, 64, 48, false};
  // The baseline has to hold before the cases mean anything; if it gave no rectangle, every case
  // below would pass for the wrong reason.
  ASSERT_EQ(trim_preview_rectangle(trim, now), (TrimRectangle{4, 2, 50, 40}));

  struct Case {
    const char* name;
    CanvasGeometryDialogState slot;
    TrimDocumentFacts facts;
  };
  CanvasGeometryDialogState unchanged = trim;
  unchanged.trim->bounds = json::Value{{"would_change", false}};
  CanvasGeometryDialogState no_answer = trim;
  // Bounds without would_change are treated like bounds that say false, so an incomplete answer
  // shows nothing.
  no_answer.trim->bounds = json::Value{{"x", 4}};
  CanvasGeometryDialogState no_plan = trim;
  no_plan.trim->plan.reset();
  CanvasGeometryDialogState refused = trim;
  refused.trim->error = "refused";
  CanvasGeometryDialogState canvas_size = trim;
  // Canvas Size uses the same dialog state without the trim part. The crop values stay filled in
  // here and still must not produce a rectangle.
  canvas_size.trim.reset();
  // The first five rows change the dialog and keep the facts; the last four keep the dialog and
  // change one fact. A height of 49 against the dialog's 48 is already enough to hide the
  // rectangle.
  const Case cases[] = {
      {"would not change", unchanged, now},
      {"no would_change", no_answer, now},
      {"no plan", no_plan, now},
      {"an error", refused, now},
      {"Canvas Size in the slot", canvas_size, now},
      {"another revision", trim, TrimDocumentFacts{DocumentStamp{7, 4}, 64, 48, false}},
      {"another document", trim, TrimDocumentFacts{DocumentStamp{8, 3}, 64, 48, false}},
      {"another size", trim, TrimDocumentFacts{DocumentStamp{7, 3}, 64, 49, false}},
      {"a stroke", trim, TrimDocumentFacts{DocumentStamp{7, 3}, 64, 48, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(trim_preview_rectangle(c.slot, c.facts).has_value());
  }
}

}  // namespace
}  // namespace tavelu::desktop
