// What reaches the toolkit frame by frame when events arrive together: each
// key and button changes at most once per frame, text never follows a key
// in one frame, a press is seen where it happened, a modifier keeps the
// events it was made with; and through real frames (the same queue and
// feed the window uses), taps reach text fields, double clicks follow the
// presses' own times and Escape closes the innermost popup only.

#include "ui/input_queue.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "support/headless_frames.h"
#include "support/item_walk.h"

namespace tavelu::ui {
namespace {

// Sets no modifiers even for the Ctrl cases, so how the queue splits them can depend only on the
// keys and their order.
InputEvent key(Key k, bool pressed, bool repeat = false) {
  return KeyEvent{.logical = k, .physical = k, .pressed = pressed, .repeat = repeat, .modifiers = {}};
}
InputEvent button(PointerButton b, bool pressed) {
  return PointerButtonEvent{.button = b, .pressed = pressed, .x = 0, .y = 0, .modifiers = {}, .time_ms = 0};
}
InputEvent text(const char* t) { return TextEvent{t}; }
InputEvent moved(float x) { return PointerMoved{x, 0}; }
InputEvent wheel() { return WheelEvent{0, 1, {}}; }

TEST(InputQueue, EachKeyAndButtonChangesOncePerFrame) {
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    // How many events each frame takes, in order.
    std::vector<std::size_t> frames;
  };
  const Key bracket = Key::CloseBracket;
  // Each number is one frame's share. In "ctrl a" the first frame takes both presses; A's release
  // waits because A has already changed, and Ctrl's release waits behind it so that it does not
  // share a frame with A's. In "a press where it happened" the move to 2 must wait, or the press
  // would be seen there and not at 1; the release may follow the moves in the second frame. Moves,
  // the pointer leaving and a focus change hold nothing back, so five fit in one frame.
  const Case cases[] = {
      {"two taps of one key", {key(bracket, true), key(bracket, false), key(bracket, true), key(bracket, false)},
       {1, 1, 1, 1}},
      {"repeats are no transitions", {key(bracket, true), key(bracket, true, true), key(bracket, true, true)}, {3}},
      {"two keys at once", {key(Key::A, true), key(Key::B, true), key(Key::A, false)}, {2, 1}},
      {"ctrl a", {key(Key::LeftCtrl, true), key(Key::A, true), key(Key::A, false), key(Key::LeftCtrl, false)},
       {2, 1, 1}},
      {"text after a key waits", {text("a"), key(Key::Backspace, true), text("b"), key(Key::Backspace, false)},
       {2, 2}},
      {"a press where it happened",
       {moved(1), button(PointerButton::primary, true), moved(2), moved(3), button(PointerButton::primary, false)},
       {2, 3}},
      {"a click and another", {button(PointerButton::primary, true), button(PointerButton::primary, false),
                               button(PointerButton::primary, true), button(PointerButton::primary, false)},
       {1, 1, 1, 1}},
      {"two buttons at once",
       {button(PointerButton::primary, true), button(PointerButton::secondary, true), moved(4)}, {2, 1}},
      {"the wheel and a button", {wheel(), wheel(), button(PointerButton::primary, true), wheel()}, {2, 1, 1}},
      {"alt after the wheel", {key(Key::LeftAlt, true), wheel(), key(Key::LeftAlt, false)}, {2, 1}},
      {"moves alone", {moved(1), moved(2), moved(3), PointerGone{}, FocusEvent{false}}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputQueue queue;
    for (const InputEvent& event : c.events) queue.push(event);
    std::vector<std::size_t> frames;
    std::vector<InputEvent> delivered;
    // Ends only because next_frame takes at least one event from a queue that holds some; a queue
    // that held an event back for good would hang the test here.
    while (!queue.empty()) {
      const std::vector<InputEvent> frame = queue.next_frame();
      frames.push_back(frame.size());
      delivered.insert(delivered.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(frames, c.frames);
    // Nothing lost, nothing reordered.
    EXPECT_EQ(delivered, c.events);
  }
  InputQueue empty;
  EXPECT_TRUE(empty.next_frame().empty());
}

// A text field at the top left, focused by a click.
struct FieldScene {
  // body returns a lambda that captures this, so a scene has to stay in place and outlive the
  // bodies it gave out.
  test::HeadlessUi ui;
  char buffer[64] = {};
  bool deactivated_after_edit = false;
  ImVec2 field{};
  test::HeadlessUi::Body body() {
    return [this](const FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(300, 100));
      ImGui::Begin("Name");
      ImGui::InputText("##name", buffer, sizeof buffer);
      // The toolkit reports this for a single frame, so it is latched here and can still be read
      // after later frames.
      if (ImGui::IsItemDeactivatedAfterEdit()) deactivated_after_edit = true;
      field = test::last_item_centre();
      ImGui::End();
    };
  }
  void focus_field() {
    // The first frame finds where the field lies. The two after the click deliver the press and
    // the release, and leave the field active.
    ui.frame(body());
    ui.click(field);
    ui.frames(2, body());
  }
  // Queues both changes with no frame between them, as when two events arrive in one wake. If they
  // reached the toolkit in one frame, the tap could be lost.
  void tap(Key k) {
    ui.key(k, true);
    ui.key(k, false);
  }
  // Asks for any active item; the field is the scene's only widget, so that means the field.
  bool active() const { return ui.context()->ActiveId != 0; }
};

TEST(ToolkitInput, KeysTappedWithinOneWakeReachATextField) {
  struct Case {
    const char* name;
    void (*script)(FieldScene&);
    const char* text;
    bool still_editing;
  };
  // A null text leaves the buffer unchecked, as for Escape, where the toolkit may put back what
  // was there before the edit. The report of a finished edit is skipped there too, since the text
  // may end up unchanged.
  const Case cases[] = {
      {"backspace between letters",
       [](FieldScene& s) {
         s.ui.type("ab");
         s.tap(Key::Backspace);
         s.ui.type("c");
       },
       "ac", true},
      {"ctrl a then backspace",
       [](FieldScene& s) {
         s.ui.type("ink");
         s.ui.key(Key::LeftCtrl, true);
         s.tap(Key::A);
         s.ui.key(Key::LeftCtrl, false);
         s.tap(Key::Backspace);
       },
       "", true},
      {"return ends the edit",
       [](FieldScene& s) {
         s.ui.type("ink");
         s.tap(Key::Enter);
       },
       "ink", false},
      {"escape ends the edit",
       [](FieldScene& s) {
         s.ui.type("ink");
         s.tap(Key::Escape);
       },
       nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldScene scene;
    scene.focus_field();
    ASSERT_TRUE(scene.active());
    c.script(scene);
    // The number of frames depends on how the queue splits the script, so this runs until it is
    // empty. The frame after it has no input left and lets the last key's effect settle.
    scene.ui.frames_until_delivered(scene.body());
    scene.ui.frame(scene.body());
    if (c.text != nullptr) {
      EXPECT_STREQ(scene.buffer, c.text);
    }
    EXPECT_EQ(scene.active(), c.still_editing);
    if (c.text != nullptr && !c.still_editing) {
      EXPECT_TRUE(scene.deactivated_after_edit);
    }
  }
}

TEST(ToolkitInput, ADoubleClickFollowsThePressesOwnTimes) {
  struct Case {
    const char* name;
    // Between the two clicks, as they were made.
    int apart_ms;
    // How long each frame that delivers them takes.
    int frame_ms;
    bool double_click;
  };
  // Press, release and press take a frame each, so with 200 ms frames the second press is
  // delivered 400 ms after the first. That is beyond the toolkit's default limit of 0.30 s, yet
  // the presses were made 50 ms apart and must count as double. In the last case they arrive 32 ms
  // apart but were made a second apart, so they must not.
  const Case cases[] = {
      {"quick clicks in quick frames", 50, 16, true},
      {"quick clicks delivered by slow frames", 50, 200, true},
      {"slow clicks delivered together", 1000, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessUi ui;
    int doubles = 0;
    const auto body = [&](const FrameInput&) {
      if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) ++doubles;
    };
    ui.frame(body);
    ui.move_pointer(ImVec2(50, 50));
    ui.press();
    ui.release();
    // Moves the clock while the first click is still queued, so the two presses carry different
    // times although no frame has run between them.
    ui.clock().advance(Milliseconds(c.apart_ms));
    ui.press();
    ui.release();
    // Four button changes need four frames; the other two show that the double click is not
    // reported again.
    for (int i = 0; i < 6; ++i) {
      ui.clock().advance(Milliseconds(c.frame_ms));
      ui.frame(body);
    }
    EXPECT_EQ(doubles, c.double_click ? 1 : 0);
  }
}

TEST(ToolkitInput, EscapeClosesTheInnermostPopupOnly) {
  test::HeadlessUi ui;
  std::vector<FrameInput> seen;
  ImVec2 open_button{};
  ImVec2 combo{};
  int choice = 0;
  const auto body = [&](const FrameInput& input) {
    seen.push_back(input);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("Panel");
    if (ImGui::Button("Filter")) ImGui::OpenPopup("filter");
    open_button = test::last_item_centre();
    if (ImGui::BeginPopup("filter")) {
      ImGui::SetNextItemWidth(120);
      if (ImGui::BeginCombo("##colour", choice == 0 ? "Any Color" : "Red")) {
        if (ImGui::Selectable("Any Color")) choice = 0;
        if (ImGui::Selectable("Red")) choice = 1;
        ImGui::EndCombo();
      }
      combo = test::last_item_centre();
      ImGui::EndPopup();
    }
    ImGui::End();
  };
  ui.frame(body);
  ui.click(open_button);
  // The press and the release open the popup, and a further frame lays it out, so that the
  // position of the combo is known before it is clicked.
  ui.frames(3, body);
  ui.click(combo);
  ui.frames(3, body);
  ASSERT_EQ(test::open_popups(ui).size(), 2u);
  const auto escape_pressed = [&] {
    for (const FrameInput& input : seen)
      if (input.key_pressed(Key::Escape)) return true;
    return false;
  };
  // Popups left after each press: the combo's list goes first, then the filter popup, and the
  // third press finds none.
  const std::size_t expected[] = {1, 0, 0};
  for (std::size_t press = 0; press < 3; ++press) {
    SCOPED_TRACE(press);
    // Forgets earlier frames, so that escape_pressed answers for this press alone.
    seen.clear();
    ui.key(Key::Escape, true);
    ui.key(Key::Escape, false);
    ui.frames_until_delivered(body);
    ui.frame(body);
    EXPECT_EQ(test::open_popups(ui).size(), expected[press]);
    // An Escape that closed a popup goes no further; with none open it is
    // the frame's like any key.
    EXPECT_EQ(escape_pressed(), press == 2);
  }
  // Escape closed the list without picking an entry.
  EXPECT_EQ(choice, 0);
}

}  // namespace
}  // namespace tavelu::ui
