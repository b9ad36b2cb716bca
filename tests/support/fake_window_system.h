#pragma once
// The window system double: windows that keep what was asked of them
// (title, maximise, close, cursor, readbacks), a fake clock, the fake
// texture registry, a waker that counts, a scripted pen source per window
// and, when a test gives one, a system clipboard.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/fake_textures.h"
#include "windowing/scripted_pen_source.h"
#include "windowing/window_system.h"

namespace tavelu::test {

class FakeWindow final : public windowing::NativeWindow {
 public:
  FakeWindow(windowing::WindowHandle handle, const windowing::WindowOptions& options, const ui::Clock& clock);

  windowing::WindowHandle handle() const override { return handle_; }
  std::optional<std::uint64_t> native_id() const override { return std::nullopt; }
  void set_title(std::string_view title) override { title_ = std::string(title); }
  std::string title() const override { return title_; }
  void minimise() override { minimised_ = true; }
  void maximise() override;
  void restore() override;
  bool maximised() const override { return maximised_; }
  bool minimised() const override { return minimised_; }
  bool close_requested() const override { return close_requested_; }
  void request_close() override { close_requested_ = true; }
  void cancel_close() override { close_requested_ = false; }
  void close() override { closed_ = true; }
  windowing::ScreenRect frame() const override { return frame_; }
  void set_frame(windowing::ScreenRect frame) override { frame_ = frame; }
  float content_scale() const override { return scale_; }
  windowing::ScreenSize minimum_size() const override;
  void set_minimum_size(windowing::ScreenSize points) override { minimum_points_ = points; }
  void begin_move(float grab_x, float grab_y) override;
  const windowing::MoveLoop& move_loop() const override { return move_loop_; }
  std::optional<windowing::ScreenPoint> take_drop_point() override { return move_loop_.take_drop_point(); }
  void set_cursor(windowing::CursorShape shape) override { cursor_ = shape; }
  // As the real window does, asks for the frame that reads it back.
  void request_readback(std::uint64_t token) override {
    readback_tokens_.push_back(token);
    repaints_.request_repaint();
  }
  std::vector<windowing::Readback> take_readbacks() override;
  ui::RepaintRequests& repaints() override { return repaints_; }
  void set_frame_pacing(bool paced) override { paced_ = paced; }
  ImGuiContext* imgui_context() const override { return nullptr; }
  windowing::FrameStyle& frame_style() override { return style_; }
  windowing::WindowStyleBits style_bits() const override { return {.resize_frame = true}; }
  bool focused() const override { return focused_; }
  void focus() override { focused_ = true; }
  std::optional<windowing::WindowHandle> owner() const override { return owner_; }
  void set_owner(std::optional<windowing::WindowHandle> owner) override { owner_ = owner; }
  void stack_below(std::optional<windowing::WindowHandle> window) override { below_ = window; }
  std::optional<windowing::WindowHandle> stacked_below() const override { return below_; }

  // What the test looks at, or drives.
  bool closed() const { return closed_; }
  bool paced() const { return paced_; }
  std::optional<windowing::CursorShape> cursor() const { return cursor_; }
  windowing::MoveLoop& move_loop_mutable() { return move_loop_; }
  void set_content_scale(float scale) { scale_ = scale; }
  void set_work_area(windowing::ScreenRect area) { work_area_ = area; }
  void set_focused(bool focused) { focused_ = focused; }
  // Readbacks delivered as a blank image of the window's size.
  const std::vector<std::uint64_t>& readback_tokens() const { return readback_tokens_; }
  ui::TimedRepaints& timed_repaints() { return repaints_; }

 private:
  windowing::WindowHandle handle_;
  std::string title_;
  windowing::ScreenRect frame_;
  windowing::ScreenRect restore_frame_;
  windowing::ScreenRect work_area_{0, 0, 1920, 1080};
  windowing::ScreenSize minimum_points_;
  bool main_minimum_ = true;
  float scale_ = 1.0f;
  bool maximised_ = false;
  bool paced_ = true;
  bool minimised_ = false;
  bool close_requested_ = false;
  bool closed_ = false;
  bool focused_ = true;
  std::optional<windowing::WindowHandle> owner_;
  std::optional<windowing::WindowHandle> below_;
  std::optional<windowing::CursorShape> cursor_;
  windowing::MoveLoop move_loop_;
  std::vector<std::uint64_t> readback_tokens_;
  ui::TimedRepaints repaints_;
  windowing::FrameStyle style_;
};

class CountingWaker final : public ui::Waker {
 public:
  void wake() override { wakes_.fetch_add(1); }
  int wakes() const { return wakes_.load(); }

 private:
  std::atomic<int> wakes_{0};
};

class FakeWindowSystem final : public windowing::WindowSystem {
 public:
  windowing::NativeWindow* open_window(const windowing::WindowOptions& options) override;
  windowing::NativeWindow* find_window(windowing::WindowHandle handle) override;
  std::vector<windowing::NativeWindow*> windows() override;
  std::optional<windowing::WindowHandle> window_under_point(windowing::ScreenPoint point,
                                                            std::optional<windowing::WindowHandle> exclude) override;
  windowing::ScreenRect work_area(windowing::WindowHandle handle) override;
  ui::TextureRegistry& textures() override { return textures_; }
  ui::Waker& waker() override { return waker_; }
  const ui::Clock& clock() const override { return clock_; }
  // Pumps the window's scripted source (`pen`), unless pens are refused.
  Result<std::unique_ptr<windowing::PenSource>, std::string> open_pen_source(windowing::NativeWindow& window) override;
  // What `clipboards` makes; none without it.
  Result<std::unique_ptr<platform::SystemClipboardService>, std::string> open_system_clipboard(
      windowing::ClipboardPngCodec& png) override;

  // The reports a window's pen source hands over at its next pump.
  windowing::ScriptedPenSource& pen(windowing::WindowHandle handle) { return pens_[handle]; }
  // Pen sources fail with this message from now on.
  void refuse_pen_sources(std::string message) { pen_refusal_ = std::move(message); }
  std::function<Result<std::unique_ptr<platform::SystemClipboardService>, std::string>(windowing::ClipboardPngCodec&)>
      clipboards;

  FakeClock& fake_clock() { return clock_; }
  FakeTextureRegistry& fake_textures() { return textures_; }
  CountingWaker& counting_waker() { return waker_; }
  FakeWindow* fake(windowing::WindowHandle handle);
  // Refuse to make new windows (the embedded fallback then applies).
  void refuse_new_windows(bool refuse) { refuse_ = refuse; }
  // Kept only while `keep_font_edits` is set (the fonts the program
  // installs, for a harness that builds them into its own atlas); dropped
  // otherwise, as by a system without a shared atlas.
  void edit_fonts(std::function<void(ImFontAtlas&)> edit) override;
  void patch_fonts(std::function<std::vector<ui::AtlasPatch>(ImFontAtlas&)> patch) override;
  // One edit: a whole one builds the atlas again, a patch adds glyphs.
  struct FontEdit {
    std::function<void(ImFontAtlas&)> whole;
    std::function<std::vector<ui::AtlasPatch>(ImFontAtlas&)> patch;
  };
  std::vector<FontEdit> take_font_edits();
  // Whether a whole edit waits (a frame drawn now is not shown).
  bool whole_font_edit_pending() const;
  // The whole edits asked for so far.
  int whole_font_edits() const { return whole_font_edits_; }
  bool keep_font_edits = false;

 private:
  FakeClock clock_;
  FakeTextureRegistry textures_;
  CountingWaker waker_;
  std::map<windowing::WindowHandle, std::unique_ptr<FakeWindow>> windows_;
  windowing::WindowStack stack_;
  windowing::WindowHandle next_ = 1;
  bool refuse_ = false;
  std::map<windowing::WindowHandle, windowing::ScriptedPenSource> pens_;
  std::optional<std::string> pen_refusal_;
  std::vector<FontEdit> font_edits_;
  int whole_font_edits_ = 0;
};

}  // namespace tavelu::test
