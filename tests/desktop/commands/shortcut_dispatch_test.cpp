// Key events of a frame matched against the default keymap: presses and
// repeats, hold keys, the nudge keys in the Move mode, the Liquify filter,
// the cancel fallback for canvas gestures, and the hold gestures of a frame.

#include <gtest/gtest.h>

#include <vector>

#include "configuration/keymap.h"
#include "configuration/shortcut.h"
#include "desktop/canvas/hold_gestures.h"
#include "desktop/commands/shortcut_dispatch.h"
#include "desktop/requests/desktop_command_value.h"

namespace tavelu::desktop {
namespace {

using configuration::DesktopCommand;
using ui::Key;

// Builds key events by hand and checks what one frame makes of them. The dispatch tests pass them
// through matched(), which runs match_shortcut_events over a new default keymap and returns the
// commands queued, in order; the cancel test also reads back the gesture states that the call
// changes. The hold tests call evaluate_hold_gestures with the keys held, a modifier mask and the
// frame's events. Frames are independent here: whatever an earlier frame would leave behind is
// passed in as an argument.
constexpr ui::Modifiers none{};
// The flags are positional: Ctrl, Shift, Alt.
constexpr ui::Modifiers ctrl{true, false, false};
constexpr ui::Modifiers shift{false, true, false};
constexpr ui::Modifiers ctrl_alt{true, false, true};

// The second field, the physical key, stays empty, so the event is matched by its first key. A
// repeat is still a press, with the repeat flag set as well.
ui::InputEvent press(Key key, ui::Modifiers modifiers = none, bool repeat = false) {
  return ui::KeyEvent{key, std::nullopt, true, repeat, modifiers};
}
ui::InputEvent release(Key key, ui::Modifiers modifiers = none) {
  return ui::KeyEvent{key, std::nullopt, false, false, modifiers};
}

// Without states from the caller a local set is used, so no canvas gesture is pending and Escape
// can queue its command. With states, the marks are written into the caller's object for the test
// to read.
std::vector<DesktopCommand> matched(const std::vector<ui::InputEvent>& events, ShortcutFacts facts = {},
                                    CanvasCancelStates* states = nullptr) {
  CanvasCancelStates own;
  return match_shortcut_events(configuration::default_keymap(), events, facts, states ? *states : own);
}

DesktopCommand named(CommandVariant variant) { return named_command(variant); }

TEST(ShortcutDispatch, PressesQueueOnceAndOnlyBrushStepsRepeat) {
  // In facts the first flag is the Liquify filter and the second the Move mode; {} is neither.
  struct Case {
    const char* name;
    std::vector<ui::InputEvent> events;
    ShortcutFacts facts;
    std::vector<DesktopCommand> expected;
  };
  // The expected lists count commands per event: a press of Ctrl+S with two repeats saves once,
  // while "[" with two repeats steps three times. The nudge keys repeat too, but queue nothing
  // outside Move. A digit travels as the second value of command 25. In the Liquify case five
  // presses leave three commands, since Ctrl+S and B are dropped.
  const Case cases[] = {
      {"Ctrl+S with repeats",
       {press(Key::S, ctrl), press(Key::S, ctrl, true), press(Key::S, ctrl, true), release(Key::S, ctrl)},
       {},
       {named(CommandVariant::save)}},
      {"[ with repeats",
       {press(Key::OpenBracket), press(Key::OpenBracket, none, true), press(Key::OpenBracket, none, true)},
       {},
       std::vector<DesktopCommand>(3, named(CommandVariant::smaller_brush))},
      {"Shift+] repeats", {press(Key::CloseBracket, shift), press(Key::CloseBracket, shift, true)}, {},
       std::vector<DesktopCommand>(2, named(CommandVariant::harder_brush))},
      {"Left outside Move", {press(Key::ArrowLeft), press(Key::ArrowLeft, none, true)}, {}, {}},
      {"Left in Move", {press(Key::ArrowLeft), press(Key::ArrowLeft, none, true)}, {false, true},
       std::vector<DesktopCommand>(2, ui_command(10176))},
      {"Shift+Down in Move", {press(Key::ArrowDown, shift)}, {false, true}, {ui_command(10183)}},
      {"Space holds a gesture", {press(Key::Space), press(Key::Space, ctrl)}, {}, {}},
      {"B and Shift+B, not Ctrl+B", {press(Key::B), press(Key::B, shift), press(Key::B, ctrl)}, {},
       {named(CommandVariant::brush), named(CommandVariant::brush)}},
      {"releases ignored", {release(Key::S, ctrl), release(Key::B)}, {}, {}},
      {"digits", {press(Key::Num4), press(Key::Num5)}, {},
       {DesktopCommand{25, 4, 0}, DesktopCommand{25, 5, 0}}},
      {"Ctrl+0 fits", {press(Key::Num0, ctrl)}, {}, {named(CommandVariant::fit)}},
      {"Escape", {press(Key::Escape)}, {}, {named(CommandVariant::cancel)}},
      {"Shift+Escape without a gesture", {press(Key::Escape, shift)}, {}, {}},
      {"a key without a code", {press(Key::Insert)}, {}, {}},
      {"Liquify keeps history and size keys",
       {press(Key::Z, ctrl), press(Key::OpenBracket), press(Key::S, ctrl), press(Key::B), press(Key::Escape)},
       {true, false},
       {named(CommandVariant::undo), named(CommandVariant::smaller_brush), named(CommandVariant::cancel)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(matched(c.events, c.facts), c.expected);
  }
}

TEST(ShortcutDispatch, ThePhysicalKeyNamesTheShortcut) {
  // The event reports Y, but the physical key is Z, as on a keyboard with the two swapped. Undo is
  // expected because Ctrl+Z is matched by the physical key; going by the first key would look up
  // Ctrl+Y.
  const ui::InputEvent moved = ui::KeyEvent{Key::Y, Key::Z, true, false, ctrl};
  EXPECT_EQ(matched({moved}), std::vector<DesktopCommand>{named(CommandVariant::undo)});
}

TEST(ShortcutDispatch, CancelMarksThePendingCanvasGesture) {
  struct Case {
    const char* name;
    CanvasCancelStates before;
    ui::Modifiers modifiers;
    CanvasCancelStates after;
  };
  constexpr std::uint8_t A = CanvasCancelStates::absent;
  constexpr std::uint8_t P = CanvasCancelStates::present;
  constexpr std::uint8_t R = CanvasCancelStates::requested;
  // With all three present the request goes to the second and the first stays as it was. The
  // second on its own is not marked requested but falls back to absent.
  const Case cases[] = {
      {"first, Escape", {P, A, A}, none, {R, A, A}},
      {"first, Shift+Escape", {P, A, A}, shift, {R, A, A}},
      {"second with companion", {P, P, P}, shift, {P, R, P}},
      {"second alone is cleared", {A, P, A}, none, {A, A, A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasCancelStates states = c.before;
    // A pending gesture uses up the key: no cancel command is queued, even where the state is only
    // cleared. Shift+Escape works here too, though it does nothing when no gesture is pending.
    EXPECT_TRUE(matched({press(Key::Escape, c.modifiers)}, {}, &states).empty());
    EXPECT_EQ(states, c.after);
  }
}

TEST(HoldGestures, ModifierCombinationsOfTheDefaults) {
  const configuration::Keymap keymap = configuration::default_keymap();
  const std::vector<Key> nothing;
  const std::vector<Key> space{Key::Space};
  // The mask has one bit per modifier in the order of ui::Modifiers: 1 is Ctrl, 2 is Shift, 4 is
  // Alt. So 1 | 4 is Ctrl+Alt with no other key held.
  const HoldGestures ctrl_alt_held = evaluate_hold_gestures(keymap, nothing, 1 | 4, {});
  EXPECT_EQ(ctrl_alt_held.layer_pixels, configuration::LayerPixelsMode::subtract);
  EXPECT_TRUE(ctrl_alt_held.brush_adjust);
  EXPECT_FALSE(ctrl_alt_held.zoom_out);
  // Adding Space to the same modifiers swaps brush_adjust for zoom_out, but layer_pixels stays at
  // subtract, so it does not depend on the held key.
  const HoldGestures with_space = evaluate_hold_gestures(keymap, space, 1 | 4, {});
  EXPECT_TRUE(with_space.zoom_out);
  EXPECT_EQ(with_space.layer_pixels, configuration::LayerPixelsMode::subtract);
  EXPECT_FALSE(with_space.brush_adjust);
  const HoldGestures alt = evaluate_hold_gestures(keymap, nothing, 4, {});
  // One modifier can turn on several gestures at once; the result keeps a separate flag for each.
  EXPECT_TRUE(alt.pick && alt.brush_adjust_secondary && alt.tool_zoom_out);
  // Space with Shift does not pan, although Space alone does in the next test: an extra modifier
  // breaks the match.
  EXPECT_FALSE(evaluate_hold_gestures(keymap, space, 2, {}).pan);
}

TEST(HoldGestures, AHeldKeyCountsFromTheFrameAfterItsPressToItsRelease) {
  const configuration::Keymap keymap = configuration::default_keymap();
  const std::vector<Key> space{Key::Space};
  const std::vector<ui::InputEvent> pressed{press(Key::Space)};
  const std::vector<ui::InputEvent> repeated{press(Key::Space, none, true)};
  const std::vector<ui::InputEvent> released{release(Key::Space)};
  // Space is already in the held list, yet its press in the same frame's events keeps the gesture
  // off until the next frame.
  EXPECT_FALSE(evaluate_hold_gestures(keymap, space, 0, pressed).pan);
  EXPECT_TRUE(evaluate_hold_gestures(keymap, space, 0, {}).pan);
  // A repeat is no new press, so it does not interrupt a gesture that is under way.
  EXPECT_TRUE(evaluate_hold_gestures(keymap, space, 0, repeated).pan);
  // The key has left the held list, but its release in this frame's events still counts, so the
  // gesture lasts through this frame and ends in the next.
  EXPECT_TRUE(evaluate_hold_gestures(keymap, {}, 0, released).pan);
  EXPECT_FALSE(evaluate_hold_gestures(keymap, {}, 0, {}).pan);
}

TEST(HoldGestures, SharedCodesWatchTheFirstKey) {
  // Where several keys share a code only one of them is watched, and these lines fix which one.
  EXPECT_EQ(watched_hold_key(186), Key::Colon);
  EXPECT_EQ(watched_hold_key(187), Key::Plus);
  EXPECT_EQ(watched_hold_key(191), Key::Slash);
  EXPECT_EQ(watched_hold_key(219), Key::OpenBracket);
  EXPECT_EQ(watched_hold_key(220), Key::Backslash);
  EXPECT_EQ(watched_hold_key(221), Key::CloseBracket);
  EXPECT_EQ(watched_hold_key(32), Key::Space);
  EXPECT_EQ(watched_hold_key(192), Key::Backtick);
  // A code without a key to watch gives nullopt, so callers have to expect an empty result.
  EXPECT_EQ(watched_hold_key(0x60), std::nullopt);
}

}  // namespace
}  // namespace tavelu::desktop
