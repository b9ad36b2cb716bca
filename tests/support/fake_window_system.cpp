/*
 * Stands in for a desktop with plain records: window calls set fields, which a test reads back or
 * drives. The system owns the windows by handle and keeps them after they close, so their pointers
 * stay good and a lookup by handle still finds them. Closed ones are left out of the window list,
 * and leave the stacking order at the next hit test.
 */
#include "support/fake_window_system.h"

#include <algorithm>

#include <utility>

#include "windowing/frame_hit_test.h"

namespace tavelu::test {

using namespace windowing;

FakeWindow::FakeWindow(WindowHandle handle, const WindowOptions& options, const ui::Clock& clock)
    : handle_(handle),
      title_(options.title),
      frame_{options.position ? options.position->x : 0, options.position ? options.position->y : 0,
             options.inner_size.width, options.inner_size.height},
      minimum_points_(options.minimum_size),
      main_minimum_(options.main_window_minimum),
      owner_(options.owner),
      repaints_(clock) {}

// A second call must not get past this check: it would save the work area as the frame to restore.
void FakeWindow::maximise() {
  if (maximised_) return;
  restore_frame_ = frame_;
  frame_ = work_area_;
  maximised_ = true;
}

// One call undoes both states, so a window minimised while maximised comes back at its earlier
// frame.
void FakeWindow::restore() {
  minimised_ = false;
  if (!maximised_) return;
  frame_ = restore_frame_;
  maximised_ = false;
}

// Computed from the current scale at each call, so a changed content scale shows up at once.
ScreenSize FakeWindow::minimum_size() const {
  return main_minimum_ ? minimum_window_size(scale_, minimum_points_) : scaled_window_size(scale_, minimum_points_);
}

void FakeWindow::begin_move(float grab_x, float grab_y) {
  move_loop_.set_grab_offset(grab_x, grab_y);
  move_loop_.enter();
}

// The image takes the window's size now, not at the time of the request: 800 by 600 gives
// 1,920,000 zero bytes. Clearing the tokens delivers each request once.
std::vector<Readback> FakeWindow::take_readbacks() {
  std::vector<Readback> images;
  for (std::uint64_t token : readback_tokens_) {
    const auto w = static_cast<std::uint32_t>(frame_.width);
    const auto h = static_cast<std::uint32_t>(frame_.height);
    images.push_back(Readback{token, w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)});
  }
  readback_tokens_.clear();
  return images;
}

NativeWindow* FakeWindowSystem::open_window(const WindowOptions& options) {
  // Refusing comes before the handle is taken, so a refused window uses up no number.
  if (refuse_) return nullptr;
  const WindowHandle handle = next_++;
  auto window = std::make_unique<FakeWindow>(handle, options, clock_);
  FakeWindow* raw = window.get();
  windows_.emplace(handle, std::move(window));
  // The stack holds a copy of the frame, which goes stale when the window moves;
  // `window_under_point` refreshes it.
  stack_.put(StackedWindow{.handle = handle, .frame = raw->frame()});
  return raw;
}

NativeWindow* FakeWindowSystem::find_window(WindowHandle handle) { return fake(handle); }

FakeWindow* FakeWindowSystem::fake(WindowHandle handle) {
  const auto found = windows_.find(handle);
  return found == windows_.end() ? nullptr : found->second.get();
}

std::vector<NativeWindow*> FakeWindowSystem::windows() {
  std::vector<NativeWindow*> list;
  for (auto& [handle, window] : windows_) {
    if (!window->closed()) list.push_back(window.get());
  }
  return list;
}

std::optional<WindowHandle> FakeWindowSystem::window_under_point(ScreenPoint point,
                                                                 std::optional<WindowHandle> exclude) {
  // The stack keeps its order; only the frames and states follow the windows.
  for (const StackedWindow& entry : std::vector<StackedWindow>(stack_.windows())) {
    FakeWindow* window = fake(entry.handle);
    // `close` only sets a flag on the window, so this is where a closed one drops out of the
    // stack.
    if (window == nullptr || window->closed()) {
      stack_.remove(entry.handle);
      continue;
    }
    StackedWindow updated = entry;
    updated.frame = window->frame();
    updated.minimised = window->minimised();
    stack_.put(updated);
  }
  return stack_.window_under_point(point, exclude);
}

ScreenRect FakeWindowSystem::work_area(WindowHandle) { return {0, 0, 1920, 1080}; }

namespace {

// Hands the window's scripted reports over; the script outlives the source.
class ForwardingPenSource final : public windowing::PenSource {
 public:
  explicit ForwardingPenSource(windowing::ScriptedPenSource& script) : script_(script) {}
  void pump(windowing::PenSink& sink) override { script_.pump(sink); }

 private:
  windowing::ScriptedPenSource& script_;
};

}  // namespace

Result<std::unique_ptr<windowing::PenSource>, std::string> FakeWindowSystem::open_pen_source(NativeWindow& window) {
  if (pen_refusal_) return fail(*pen_refusal_);
  // `pen` creates the script on first use, and map entries do not move, so the reference holds
  // while the system lives. A test can therefore add reports before or after the source is opened.
  return std::unique_ptr<windowing::PenSource>(std::make_unique<ForwardingPenSource>(pen(window.handle())));
}

Result<std::unique_ptr<platform::SystemClipboardService>, std::string> FakeWindowSystem::open_system_clipboard(
    windowing::ClipboardPngCodec& png) {
  // Having no clipboard is a success holding a null pointer, not an error; callers must test for
  // both.
  if (!clipboards) return std::unique_ptr<platform::SystemClipboardService>();
  return clipboards(png);
}

void FakeWindowSystem::edit_fonts(std::function<void(ImFontAtlas&)> edit) {
  // Counted even when the edit is then dropped; patches are not counted.
  ++whole_font_edits_;
  if (keep_font_edits) font_edits_.push_back(FontEdit{std::move(edit), {}});
}

void FakeWindowSystem::patch_fonts(std::function<std::vector<ui::AtlasPatch>(ImFontAtlas&)> patch) {
  if (keep_font_edits) font_edits_.push_back(FontEdit{{}, std::move(patch)});
}

// Leaves the list empty, so each edit is handed over once and in the order it was asked for.
std::vector<FakeWindowSystem::FontEdit> FakeWindowSystem::take_font_edits() { return std::exchange(font_edits_, {}); }

bool FakeWindowSystem::whole_font_edit_pending() const {
  // An entry fills just one of its two functions, so a set `whole` tells the kinds apart.
  return std::any_of(font_edits_.begin(), font_edits_.end(), [](const FontEdit& edit) { return bool(edit.whole); });
}

}  // namespace tavelu::test
