/*
 * Runs ImGui frames in a private context and feeds them scripted input. Events wait in script_,
 * one entry per wake; frame moves the front entry into queue_, passes that queue's next share
 * through toolkit_, and gives the body what held_ collected. Scripting calls work out pointer
 * position, modifiers and time when they are called, not when the event is delivered. Code here
 * that needs the private context makes it current and then puts the caller's back, so several
 * contexts can live side by side.
 */
#include "support/headless_frames.h"

#include <algorithm>
#include <cfloat>
#include <chrono>

#include "support/draw_data_raster.h"
#include "ui/fonts/font_set.h"
#include "ui/texture_registry.h"

namespace tavelu::test {

HeadlessUi::HeadlessUi(ImVec2 display_size) {
  atlas_.AddFontDefault();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Asking for the pixels is what builds the atlas, and NewFrame needs a built one; the pointer
  // and sizes themselves are not used.
  atlas_.GetTexDataAsRGBA32(&pixels, &width, &height);
  atlas_.SetTexID(ui::imgui_texture(font_texture));
  // CreateContext makes the new context current only if there was none, so it is set explicitly
  // below and the earlier one, perhaps null, is restored.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext(&atlas_);
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Null names stop ImGui from loading or saving settings and logs, which would carry state from
  // one test to the next.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = display_size;
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  ui::ToolkitInput::map_keys(io);
  ImGui::SetCurrentContext(previous);
  last_frame_ = clock_.now();
}

// The context only borrows atlas_, a member, which is destroyed after this body has run.
HeadlessUi::~HeadlessUi() { ImGui::DestroyContext(context_); }

void HeadlessUi::edit_fonts(const std::function<void(ImFontAtlas&)>& edit) {
  edit(atlas_);
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Fetching the pixels rebuilds the atlas if the edit dropped its built texture.
  atlas_.GetTexDataAsRGBA32(&pixels, &width, &height);
  atlas_.SetTexID(ui::imgui_texture(font_texture));
}

// The returned patches are dropped because no texture has to be updated: picture is given atlas_
// itself.
void HeadlessUi::patch_fonts(const std::function<std::vector<ui::AtlasPatch>(ImFontAtlas&)>& patch) {
  (void)patch(atlas_);
}

// The index in script_ is the number of wakes to wait, so gaps are filled with empty wakes:
// `later` = 2 on an empty script makes three entries. `later` must not be negative.
void HeadlessUi::add(ui::InputEvent event, int later) {
  while (script_.size() <= static_cast<std::size_t>(later)) script_.emplace_back();
  script_[static_cast<std::size_t>(later)].push_back(std::move(event));
}

ui::Modifiers HeadlessUi::scripted_modifiers(ui::Modifiers extra) const {
  ui::Modifiers held = extra;
  // Replays each held key as a press on top of `extra`, so the result follows the same rules as
  // real key events.
  for (ui::Key key : scripted_modifier_keys_) held = ui::modifiers_after(held, key, true, false);
  return held;
}

std::uint32_t HeadlessUi::now_ms() const {
  // toolkit_time_ sums the DeltaTimes, which run ahead of a clock that stands still. Three frames
  // without an advance give 50 ms; moving the clock 20 ms after them gives 70.
  const double since_frame = std::chrono::duration<double>(clock_.now() - last_frame_).count();
  return static_cast<std::uint32_t>((toolkit_time_ + since_frame) * 1000.0);
}

void HeadlessUi::move_pointer(ImVec2 point, int later) {
  // Takes effect for presses scripted from now on, even if the move itself is delivered wakes
  // later.
  scripted_pointer_ = point;
  add(ui::PointerMoved{point.x, point.y}, later);
}

void HeadlessUi::press(ui::PointerButton button, int later) {
  add(ui::PointerButtonEvent{.button = button, .pressed = true, .x = scripted_pointer_.x, .y = scripted_pointer_.y,
                             .modifiers = scripted_modifiers({}), .time_ms = now_ms()},
      later);
}

void HeadlessUi::release(ui::PointerButton button, int later) {
  add(ui::PointerButtonEvent{.button = button, .pressed = false, .x = scripted_pointer_.x, .y = scripted_pointer_.y,
                             .modifiers = scripted_modifiers({}), .time_ms = now_ms()},
      later);
}

void HeadlessUi::click(ImVec2 point, ui::PointerButton button) {
  move_pointer(point, 0);
  press(button, 0);
  release(button, 1);
}

void HeadlessUi::key(ui::Key key, bool pressed, ui::Modifiers modifiers, bool repeat, int later) {
  // The held list changes before the event is built, so a modifier's press already counts itself
  // and its release no longer does. A second press adds no duplicate, so one release is enough.
  if (ui::is_modifier_key(key)) {
    auto& held = scripted_modifier_keys_;
    const auto at = std::find(held.begin(), held.end(), key);
    if (pressed && at == held.end()) held.push_back(key);
    if (!pressed && at != held.end()) held.erase(at);
  }
  add(ui::KeyEvent{.logical = key, .physical = key, .pressed = pressed, .repeat = repeat,
                   .modifiers = scripted_modifiers(modifiers)},
      later);
}

void HeadlessUi::tap(ui::Key k, ui::Modifiers modifiers) {
  key(k, true, modifiers, false, 0);
  key(k, false, modifiers, false, 1);
}

void HeadlessUi::type(std::string_view text, int later) { add(ui::TextEvent{std::string(text)}, later); }

void HeadlessUi::wheel(float dx, float dy, int later) { add(ui::WheelEvent{dx, dy, scripted_modifiers({})}, later); }

void HeadlessUi::pointer_gone(int later) { add(ui::PointerGone{}, later); }

void HeadlessUi::focus(bool focused, int later) {
  // Keys held when focus goes are forgotten, so later events do not carry them.
  if (!focused) scripted_modifier_keys_.clear();
  add(ui::FocusEvent{focused}, later);
}

bool HeadlessUi::input_waits() const { return !queue_.empty() || (!script_.empty() && !script_.front().empty()); }

void HeadlessUi::frame(const Body& body) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  // This wake's events join what earlier wakes left in the queue.
  if (!script_.empty()) {
    for (ui::InputEvent& event : script_.front()) queue_.push(std::move(event));
    // An empty wake is used up too, which keeps `later` counting in frames.
    script_.pop_front();
  }
  // The toolkit gets its input before NewFrame, where ImGui works out the frame's mouse and key
  // state.
  for (ui::InputEvent& event : toolkit_.begin_frame(queue_.next_frame())) held_.add(std::move(event));
  const ui::FrameInput input = held_.take();
  // -FLT_MAX is ImGui's own mark for having no mouse position.
  pointer_ = toolkit_.pointer().value_or(ImVec2(-FLT_MAX, -FLT_MAX));
  ImGuiIO& io = ImGui::GetIO();
  const auto elapsed = std::chrono::duration<float>(clock_.now() - last_frame_).count();
  // ImGui wants a DeltaTime above zero, so a clock that has not moved counts as 1/60 s.
  io.DeltaTime = elapsed > 0 ? elapsed : 1.0f / 60.0f;
  toolkit_time_ += static_cast<double>(io.DeltaTime);
  last_frame_ = clock_.now();
  // Due timers are taken before the body runs, so whatever the body schedules stays for a later
  // frame.
  repaints_.timers().take_due(clock_.now());
  ImGui::NewFrame();
  toolkit_.after_new_frame();
  body(input);
  ImGui::Render();
  // As the window system does: characters drawn before they were baked
  // ask for the frame that draws them.
  if (ui::note_unbaked_glyphs(*ImGui::GetDrawData(), atlas_.TexID)) repaints_.request_repaint();
  ++frames_;
  ImGui::SetCurrentContext(previous);
}

void HeadlessUi::frames(int count, const Body& body) {
  for (int i = 0; i < count; ++i) frame(body);
}

bool HeadlessUi::frame_if_due(const Body& body) {
  if (!input_waits() && !repaints_.timers().due(clock_.now())) return false;
  frame(body);
  return true;
}

void HeadlessUi::frames_until_delivered(const Body& body, int limit) {
  for (int i = 0; i < limit && input_waits(); ++i) frame(body);
}

RgbaImage HeadlessUi::picture(ImU32 background, const FakeTextureRegistry* textures) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  RgbaImage image;
  // There is no draw data before the first render; the picture is then empty, 0 by 0.
  if (const ImDrawData* data = ImGui::GetDrawData(); data != nullptr && data->Valid)
    image = rasterize_draw_data(*data, atlas_, background, textures);
  ImGui::SetCurrentContext(previous);
  return image;
}

ImVec2 last_item_centre() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
}

}  // namespace tavelu::test
