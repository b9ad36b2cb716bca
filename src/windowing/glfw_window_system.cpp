// The window system's lookups and services: our windows by handle and under
// a point, work areas, textures, fonts, the pen source, the clipboard and the
// dialogs.

#include "windowing/glfw_window_system.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <filesystem>

#include "platform/child_process.h"
#include "windowing/detail/glfw_system_state.h"
#include "windowing/detail/glfw_window.h"
#include "windowing/selection_clipboard.h"
#include "windowing/x11_selection.h"
#include "windowing/xinput_pen_source.h"
#include "windowing/zenity_dialogs.h"

namespace tavelu::windowing {

using detail::GlfwWindow;
using detail::work_area_of;

// Records a fresh snapshot of the window's frame and visibility, read from GLFW at the time of the
// call. Raising is separate: the focus handler does that.
void GlfwWindowSystem::State::restack(GlfwWindow& window) {
  stack.put(StackedWindow{.handle = window.handle(),
                          .frame = window.frame(),
                          .visible = glfwGetWindowAttrib(window.glfw(), GLFW_VISIBLE) != 0,
                          .minimised = window.minimised(),
                          .click_through = false});
}

// The pointer is borrowed from the map's `unique_ptr`, so it is good only while the window stays
// in the map. An unknown handle gives null.
NativeWindow* GlfwWindowSystem::find_window(WindowHandle handle) {
  const auto found = state_->windows.find(handle);
  return found == state_->windows.end() ? nullptr : found->second.get();
}

std::vector<NativeWindow*> GlfwWindowSystem::windows() {
  std::vector<NativeWindow*> list;
  for (auto& [handle, window] : state_->windows) list.push_back(window.get());
  return list;
}

// Each window's record is refreshed first, so the answer does not depend on move, show or minimise
// events having been handled already.
std::optional<WindowHandle> GlfwWindowSystem::window_under_point(ScreenPoint point,
                                                                 std::optional<WindowHandle> exclude) {
  for (auto& [handle, window] : state_->windows) state_->restack(*window);
  return state_->stack.window_under_point(point, exclude);
}

// An unknown handle gives an empty rect, as does a system without monitors.
ScreenRect GlfwWindowSystem::work_area(WindowHandle handle) {
  const auto found = state_->windows.find(handle);
  if (found == state_->windows.end()) return {};
  return work_area_of(found->second->glfw());
}

ui::TextureRegistry& GlfwWindowSystem::textures() { return *state_->textures; }
ui::Waker& GlfwWindowSystem::waker() { return state_->waker; }
const ui::Clock& GlfwWindowSystem::clock() const { return state_->clock; }
const LoopStatistics& GlfwWindowSystem::statistics() const { return state_->statistics; }
ImFontAtlas& GlfwWindowSystem::fonts() { return state_->atlas; }
void GlfwWindowSystem::fonts_changed() { state_->fonts_dirty = true; }
// Only queues the edit. Whole edits and patches share one list, which keeps the order they were
// asked in; the function left empty tells the two kinds apart.
void GlfwWindowSystem::edit_fonts(std::function<void(ImFontAtlas&)> edit) {
  state_->font_edits.push_back(State::FontEdit{std::move(edit), {}});
}
void GlfwWindowSystem::patch_fonts(std::function<std::vector<ui::AtlasPatch>(ImFontAtlas&)> patch) {
  state_->font_edits.push_back(State::FontEdit{{}, std::move(patch)});
}
bool GlfwWindowSystem::State::whole_font_edit_pending() const {
  return std::any_of(font_edits.begin(), font_edits.end(), [](const FontEdit& edit) { return bool(edit.whole); });
}
void GlfwWindowSystem::stop() { state_->stopping = true; }

// The source is opened on the window's X11 id and given the system's waker. A window without an id
// fails here, before XInput is tried.
Result<std::unique_ptr<PenSource>, std::string> GlfwWindowSystem::open_pen_source(NativeWindow& window) {
  const std::optional<std::uint64_t> id = window.native_id();
  if (!id) return fail(std::string("The window has no X11 id for pen input"));
  return open_xinput_pen_source(*id, waker());
}

// A failure to open the selection is passed on with its own message.
Result<std::unique_ptr<platform::SystemClipboardService>, std::string> GlfwWindowSystem::open_system_clipboard(
    ClipboardPngCodec& png) {
  auto transport = open_x11_selection();
  if (!transport.ok()) return fail(std::move(transport).error());
  return std::unique_ptr<platform::SystemClipboardService>(
      std::make_unique<SelectionClipboard>(std::move(transport).value(), png));
}

// The dialogs keep `this` and the address of the waker, so the window system must outlive them.
// Without zenity on the path, `SystemDialogs` receives a null first argument and has only
// `scripted`.
std::unique_ptr<DialogService> GlfwWindowSystem::make_dialogs(DialogService* scripted) {
  std::unique_ptr<ZenityDialogs> zenity;
  if (const auto program = platform::find_program_on_path("zenity")) {
    zenity = std::make_unique<ZenityDialogs>(
        program->string(), system_zenity_runner(),
        [this](std::optional<WindowHandle> owner) -> NativeOwner {
          // The handle is resolved when the callback runs, not when the dialogs are made, so an
          // owner that has closed since then gives no owner instead of a dangling pointer.
          if (!owner) return std::nullopt;
          NativeWindow* window = find_window(*owner);
          return window != nullptr ? window->native_id() : std::nullopt;
        },
        [](const std::filesystem::path& path) {
          // `symlink_status` does not follow links, so a link whose target is gone still counts as
          // existing. With the error code nothing is thrown, and a path that cannot be examined
          // counts as absent.
          std::error_code code;
          return std::filesystem::exists(std::filesystem::symlink_status(path, code));
        },
        &state_->waker);
  }
  return std::make_unique<SystemDialogs>(std::move(zenity), scripted);
}

}  // namespace tavelu::windowing
