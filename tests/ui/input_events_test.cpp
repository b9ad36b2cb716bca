/*
 * Checks how keys are named, how modifiers follow key changes and how recorded events become one
 * frame's input, without drawing a frame. The recorder gets events through add and hands them over
 * with take, which empties the event list but keeps what is held. Later steps of the recorder test
 * therefore build on the state left by earlier ones, so their order matters.
 */
#include "ui/input_events.h"

#include <gtest/gtest.h>

#include <set>

namespace tavelu::ui {
namespace {

TEST(KeyNames, EveryKeyHasItsOwnNameAndReadsBack) {
  std::set<std::string_view> seen;
  // Casting each index to a Key relies on the enumerators running from 0 to key_count - 1 without
  // gaps.
  for (std::size_t i = 0; i < key_count; ++i) {
    const Key key = static_cast<Key>(i);
    const std::string_view name = key_name(key);
    ASSERT_FALSE(name.empty()) << i;
    // insert reports false for a name already in the set, so two keys sharing a name fail here,
    // before the reading back is tried.
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(key_from_name(name), key) << name;
  }
  EXPECT_EQ(key_name(Key::ArrowDown), "ArrowDown");
  EXPECT_EQ(key_name(Key::F35), "F35");
  // The modifiers are named by side, as in LeftShift, so the bare word is no key.
  EXPECT_EQ(key_from_name("Shift"), std::nullopt);
}

TEST(ModifierKeys, AModifierKeysChangeKeepsTheOtherSidesKey) {
  struct Case {
    Modifiers before;
    Key key;
    bool pressed;
    // Whether the same modifier's key on the other side is down. Releasing LeftAlt while it is
    // keeps alt set; with it up, alt clears. A key that is no modifier leaves the state alone.
    bool twin_held;
    Modifiers after;
  };
  const Modifiers ctrl{.ctrl = true};
  const Modifiers alt{.alt = true};
  const Case cases[] = {
      {{}, Key::LeftAlt, true, false, alt},
      {alt, Key::LeftAlt, false, false, {}},
      {alt, Key::LeftAlt, false, true, alt},
      {ctrl, Key::RightShift, true, false, {.ctrl = true, .shift = true}},
      {{.ctrl = true, .alt = true}, Key::RightCtrl, false, false, alt},
      {ctrl, Key::A, true, false, ctrl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(key_name(c.key));
    EXPECT_EQ(modifiers_after(c.before, c.key, c.pressed, c.twin_held), c.after);
  }
  EXPECT_TRUE(is_modifier_key(Key::LeftShift));
  EXPECT_FALSE(is_modifier_key(Key::F35));
}

TEST(InputRecorder, HeldKeysFollowPressesReleasesAndFocus) {
  InputRecorder recorder;
  const Modifiers ctrl{.ctrl = true};
  recorder.add(KeyEvent{.logical = Key::S, .physical = Key::S, .pressed = true, .repeat = false, .modifiers = ctrl});
  // The logical and physical keys differ here, and the held list below shows A, so it follows the
  // logical one.
  recorder.add(KeyEvent{.logical = Key::A, .physical = Key::Q, .pressed = true, .repeat = false, .modifiers = ctrl});
  recorder.add(KeyEvent{.logical = Key::S, .physical = Key::S, .pressed = true, .repeat = true, .modifiers = ctrl});
  FrameInput first = recorder.take();
  EXPECT_EQ(first.events.size(), 3u);
  // S was pressed first yet A comes first, so the list is in key order; the repeat of S adds no
  // second entry.
  EXPECT_EQ(first.held_keys, (std::vector<Key>{Key::A, Key::S}));
  EXPECT_EQ(first.modifiers, ctrl);
  EXPECT_TRUE(first.key_pressed(Key::S));
  EXPECT_TRUE(recorder.empty());

  recorder.add(KeyEvent{.logical = Key::S, .physical = Key::S, .pressed = true, .repeat = true, .modifiers = ctrl});
  recorder.add(KeyEvent{.logical = Key::A, .physical = Key::Q, .pressed = false, .repeat = false, .modifiers = {}});
  FrameInput second = recorder.take();
  // S stays held from the frame before, as no release for it has come.
  EXPECT_EQ(second.held_keys, (std::vector<Key>{Key::S}));
  // Only a repeat of S came: a fresh press is not counted unless asked.
  EXPECT_FALSE(second.key_pressed(Key::S));
  EXPECT_TRUE(second.key_pressed(Key::S, true));
  EXPECT_EQ(second.modifiers, Modifiers{});

  // Releases after a focus loss never arrive, so nothing stays held.
  recorder.add(FocusEvent{false});
  FrameInput third = recorder.take();
  EXPECT_TRUE(third.held_keys.empty());
  EXPECT_FALSE(third.focused);
}

}  // namespace
}  // namespace tavelu::ui
