// The canvas lock, its pass-through and whether a gesture under way goes
// on under it, from the open windows, each state alone and the
// combinations that change the answer; expected values follow the rule
// written out by hand for each row.

#include "desktop/frame/canvas_lock.h"

#include <gtest/gtest.h>

namespace tavelu::desktop {
namespace {

struct LockCase {
  const char* what;
  ModalStates modal;
  bool locked;
  bool passthrough;
  // The canvas-free test with a fresh brush mirror and no runnable command.
  bool free;
  // Only windows that hold the canvas for a gesture lock it.
  bool keeps = false;
};

ModalStates with(void (*set)(ModalStates&)) {
  ModalStates modal;
  set(modal);
  return modal;
}

TEST(CanvasLock, EachWindowAloneAndTheCombinationsThatMatter) {
  const LockCase cases[] = {
      {"nothing open", {}, false, false, true},
      {"settings", with([](ModalStates& m) { m.settings = true; }), true, false, true},
      {"palette", with([](ModalStates& m) { m.palette = true; }), true, true, false, true},
      {"palette, shortcuts form", with([](ModalStates& m) { m.palette = m.palette_shortcuts = true; }), true, false,
       true},
      {"shortcuts form without the palette", with([](ModalStates& m) { m.palette_shortcuts = true; }), false, false,
       true},
      {"new canvas", with([](ModalStates& m) { m.new_canvas = true; }), true, false, true},
      {"canvas geometry", with([](ModalStates& m) { m.geometry = true; }), true, true, true, true},
      {"export", with([](ModalStates& m) { m.export_png = true; }), true, false, true},
      {"free transform", with([](ModalStates& m) { m.transform = true; }), true, false, true},
      {"free transform, live", with([](ModalStates& m) { m.transform = m.transform_live = true; }), true, true, false},
      {"free transform of owners, live",
       with([](ModalStates& m) { m.transform = m.transform_live = m.transform_owners = true; }), true, true, false,
       true},
      {"free transform of owners, not ready", with([](ModalStates& m) { m.transform = m.transform_owners = true; }),
       true, false, true},
      {"liquify", with([](ModalStates& m) { m.liquify = true; }), true, false, false},
      {"colour draft", with([](ModalStates& m) { m.draft = true; }), true, true, false, true},
      {"colour draft, mode 2", with([](ModalStates& m) { m.draft = m.draft_mode_two = true; }), true, false, true},
      {"replay", with([](ModalStates& m) { m.replay = true; }), true, false, true},
      {"geometry under the settings", with([](ModalStates& m) { m.geometry = m.settings = true; }), true, false, true},
      {"palette over the replay", with([](ModalStates& m) { m.palette = m.replay = true; }), true, false, false},
      {"palette and export", with([](ModalStates& m) { m.palette = m.export_png = true; }), true, false, false},
      {"geometry and a still transform", with([](ModalStates& m) { m.geometry = m.transform = true; }), true, false,
       true},
      {"geometry and a live transform",
       with([](ModalStates& m) { m.geometry = m.transform = m.transform_live = true; }), true, true, false, true},
      {"draft mode 2 and the palette",
       with([](ModalStates& m) { m.draft = m.draft_mode_two = m.palette = true; }), true, false, false},
      {"live flag without the transform", with([](ModalStates& m) { m.transform_live = true; }), false, false, true},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(canvas_lock(c.modal), (CanvasLock{c.locked, c.passthrough}));
    EXPECT_EQ(canvas_free(c.modal, false, false), c.free);
    EXPECT_EQ(keeps_canvas_gestures(c.modal), c.keeps);
  }
}

TEST(CanvasLock, TheFreeTestsOtherTerms) {
  EXPECT_FALSE(canvas_free({}, true, false));
  EXPECT_FALSE(canvas_free({}, false, true));
  // The stale mirror's own test leaves out Liquify and the mark.
  const ModalStates liquify = with([](ModalStates& m) { m.liquify = true; });
  EXPECT_TRUE(canvas_free_of_windows(liquify, false));
  EXPECT_FALSE(canvas_free_of_windows({}, true));
}

}  // namespace
}  // namespace tavelu::desktop
