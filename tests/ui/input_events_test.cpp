#include "ui/input_events.h"

#include <gtest/gtest.h>

#include <set>

namespace tavelu::ui {
namespace {

TEST(KeyNames, EveryKeyHasItsOwnNameAndReadsBack) {
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < key_count; ++i) {
    const Key key = static_cast<Key>(i);
    const std::string_view name = key_name(key);
    ASSERT_FALSE(name.empty()) << i;
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(key_from_name(name), key) << name;
  }
  EXPECT_EQ(key_name(Key::ArrowDown), "ArrowDown");
  EXPECT_EQ(key_name(Key::F35), "F35");
  EXPECT_EQ(key_from_name("Shift"), std::nullopt);
}

TEST(InputRecorder, HeldKeysFollowPressesReleasesAndFocus) {
  InputRecorder recorder;
  const Modifiers ctrl{.ctrl = true};
  recorder.add(KeyEvent{.logical = Key::S, .physical = Key::S, .pressed = true, .repeat = false, .modifiers = ctrl});
  recorder.add(KeyEvent{.logical = Key::A, .physical = Key::Q, .pressed = true, .repeat = false, .modifiers = ctrl});
  recorder.add(KeyEvent{.logical = Key::S, .physical = Key::S, .pressed = true, .repeat = true, .modifiers = ctrl});
  FrameInput first = recorder.take();
  EXPECT_EQ(first.events.size(), 3u);
  EXPECT_EQ(first.held_keys, (std::vector<Key>{Key::A, Key::S}));
  EXPECT_EQ(first.modifiers, ctrl);
  EXPECT_TRUE(first.key_pressed(Key::S));
  EXPECT_TRUE(recorder.empty());

  recorder.add(KeyEvent{.logical = Key::S, .physical = Key::S, .pressed = true, .repeat = true, .modifiers = ctrl});
  recorder.add(KeyEvent{.logical = Key::A, .physical = Key::Q, .pressed = false, .repeat = false, .modifiers = {}});
  FrameInput second = recorder.take();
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
