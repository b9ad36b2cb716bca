#pragma once
// Real Dear ImGui frames without a window or GL: a context of its own with
// the default font built (its texture id is a dummy), a display of a chosen
// size, scripted pointer, buttons, keys, wheel and text, and a fake clock
// with the repaint requests a window would have. A panel test draws its
// panel in `frame`, scripts what a user does between frames, and checks
// what the frame sent (see recorders.h).
//
// Dear ImGui 1.86 reads input as state at the start of a frame, so a press
// and its release go in different frames: `click` presses in the next frame
// and releases in the one after.

#include <cfloat>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "support/fake_clock.h"
#include "support/rgba_image.h"
#include "ui/frame_clock.h"
#include "ui/input_events.h"
#include "ui/texture_registry.h"

namespace tavelu::test {

class FakeTextureRegistry;

class HeadlessUi {
 public:
  using Body = std::function<void(const ui::FrameInput& input)>;
  static constexpr ui::TextureId font_texture = 1;

  explicit HeadlessUi(ImVec2 display_size = ImVec2(1360, 920));
  ~HeadlessUi();
  HeadlessUi(const HeadlessUi&) = delete;
  HeadlessUi& operator=(const HeadlessUi&) = delete;

  // One frame: the input scripted for it reaches the toolkit, then `body`
  // runs between the new frame and the render, with the frame's event list.
  void frame(const Body& body);
  void frames(int count, const Body& body);
  // A frame only when a repaint is due or input waits; whether one ran.
  bool frame_if_due(const Body& body);

  // Input for the next frame (or `later` frames after it).
  void move_pointer(ImVec2 point, int later = 0);
  void press(ui::PointerButton button = ui::PointerButton::primary, int later = 0);
  void release(ui::PointerButton button = ui::PointerButton::primary, int later = 0);
  // Moves there and presses in the next frame, releases in the frame after.
  void click(ImVec2 point, ui::PointerButton button = ui::PointerButton::primary);
  void key(ui::Key key, bool pressed = true, ui::Modifiers modifiers = {}, bool repeat = false, int later = 0);
  // A press in the next frame and its release in the one after.
  void tap(ui::Key key, ui::Modifiers modifiers = {});
  void type(std::string_view text, int later = 0);
  void wheel(float dx, float dy, int later = 0);
  void pointer_gone(int later = 0);
  void focus(bool focused, int later = 0);

  FakeClock& clock() { return clock_; }
  ui::TimedRepaints& repaints() { return repaints_; }
  ImGuiContext* context() const { return context_; }
  std::uint64_t frame_count() const { return frames_; }
  // Where the pointer is, as the frames so far left it.
  ImVec2 pointer() const { return pointer_; }
  // The last frame as the GL backend would show it over `background`,
  // filled in software (support/draw_data_raster.h).
  // With `textures`, their pixels show where they are drawn.
  RgbaImage picture(ImU32 background = IM_COL32(0, 0, 0, 255), const FakeTextureRegistry* textures = nullptr);

 private:
  void add(ui::InputEvent event, int later);
  void feed(const ui::FrameInput& input);

  FakeClock clock_;
  ui::TimedRepaints repaints_{clock_};
  ImFontAtlas atlas_;
  ImGuiContext* context_ = nullptr;
  std::deque<ui::InputRecorder> script_;
  ui::InputRecorder held_;  // keeps the held keys across frames
  ui::Instant last_frame_{};
  ImVec2 pointer_{-FLT_MAX, -FLT_MAX};
  std::uint64_t frames_ = 0;
};

// The centre of the last item drawn (call inside a frame body).
ImVec2 last_item_centre();

}  // namespace tavelu::test
