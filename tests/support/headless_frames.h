#pragma once
// Real Dear ImGui frames without a window or GL: a context of its own with
// the default font built (its texture id is a dummy), a display of a chosen
// size, scripted pointer, buttons, keys, wheel and text, and a fake clock
// with the repaint requests a window would have. A panel test draws its
// panel in `frame`, scripts what a user does between frames, and checks
// what the frame sent (see recorders.h).
//
// Input is scripted by wakes: what `later` = 0 names arrives before the
// next frame, `later` = 1 before the one after, and so on. The events of a
// wake go through the window system's own queue (ui/input_queue.h) and
// toolkit feed (ui/toolkit_input.h), so a press and its release scripted
// for one wake reach the panel in two frames, as in the program. `click`
// presses in the next frame and releases in the one after. Modifier keys
// are keys: `key(Key::LeftAlt)` holds Alt for every event scripted after
// it until its release.

#include <cfloat>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "support/fake_clock.h"
#include "support/rgba_image.h"
#include "ui/fonts/font_sources.h"
#include "ui/frame_clock.h"
#include "ui/input_events.h"
#include "ui/input_queue.h"
#include "ui/texture_registry.h"
#include "ui/toolkit_input.h"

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
  // Frames until every scripted event reached one (at most `limit`).
  void frames_until_delivered(const Body& body, int limit = 256);

  // Input for the next wake (or `later` wakes after it). Presses and
  // releases happen where the last scripted move put the pointer, at the
  // toolkit's time when scripted (each frame so far counts the fake clock's
  // advance, or 1/60 s without one; the clock's advance since the last
  // frame counts too), with the modifier keys scripted so far.
  void move_pointer(ImVec2 point, int later = 0);
  void press(ui::PointerButton button = ui::PointerButton::primary, int later = 0);
  void release(ui::PointerButton button = ui::PointerButton::primary, int later = 0);
  // Moves there and presses in the next frame, releases in the frame after.
  void click(ImVec2 point, ui::PointerButton button = ui::PointerButton::primary);
  // `modifiers` adds to those of the modifier keys scripted as held.
  void key(ui::Key key, bool pressed = true, ui::Modifiers modifiers = {}, bool repeat = false, int later = 0);
  // A press in the next frame and its release in the one after.
  void tap(ui::Key key, ui::Modifiers modifiers = {});
  void type(std::string_view text, int later = 0);
  void wheel(float dx, float dy, int later = 0);
  void pointer_gone(int later = 0);
  void focus(bool focused, int later = 0);

  // Runs `edit` on the frames' font atlas between frames and builds it
  // again, as the window system does with the fonts a program installs.
  void edit_fonts(const std::function<void(ImFontAtlas&)>& edit);
  // Runs `patch` on the atlas between frames: it adds glyphs to the atlas
  // as it is, their coverage written into the pixels the harness keeps.
  void patch_fonts(const std::function<std::vector<ui::AtlasPatch>(ImFontAtlas&)>& patch);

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
  bool input_waits() const;
  ui::Modifiers scripted_modifiers(ui::Modifiers extra) const;
  std::uint32_t now_ms() const;

  FakeClock clock_;
  ui::TimedRepaints repaints_{clock_};
  ImFontAtlas atlas_;
  ImGuiContext* context_ = nullptr;
  std::deque<std::vector<ui::InputEvent>> script_;
  ui::InputQueue queue_;
  ui::ToolkitInput toolkit_;
  ui::InputRecorder held_;  // keeps the held keys across frames
  ui::Instant last_frame_{};
  double toolkit_time_ = 0;  // seconds
  ImVec2 pointer_{-FLT_MAX, -FLT_MAX};
  // The pointer and the modifier keys as the script so far leaves them.
  ImVec2 scripted_pointer_{-FLT_MAX, -FLT_MAX};
  std::vector<ui::Key> scripted_modifier_keys_;
  std::uint64_t frames_ = 0;
};

// The centre of the last item drawn (call inside a frame body).
ImVec2 last_item_centre();

}  // namespace tavelu::test
