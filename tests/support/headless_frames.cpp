#include "support/headless_frames.h"

#include <cfloat>

#include "support/draw_data_raster.h"
#include "ui/texture_registry.h"

namespace tavelu::test {

namespace {

// The toolkit's keys for navigation and text editing, by our keys.
void map_keys(ImGuiIO& io) {
  using ui::Key;
  const auto at = [](Key key) { return static_cast<int>(key); };
  io.KeyMap[ImGuiKey_Tab] = at(Key::Tab);
  io.KeyMap[ImGuiKey_LeftArrow] = at(Key::ArrowLeft);
  io.KeyMap[ImGuiKey_RightArrow] = at(Key::ArrowRight);
  io.KeyMap[ImGuiKey_UpArrow] = at(Key::ArrowUp);
  io.KeyMap[ImGuiKey_DownArrow] = at(Key::ArrowDown);
  io.KeyMap[ImGuiKey_PageUp] = at(Key::PageUp);
  io.KeyMap[ImGuiKey_PageDown] = at(Key::PageDown);
  io.KeyMap[ImGuiKey_Home] = at(Key::Home);
  io.KeyMap[ImGuiKey_End] = at(Key::End);
  io.KeyMap[ImGuiKey_Insert] = at(Key::Insert);
  io.KeyMap[ImGuiKey_Delete] = at(Key::Delete);
  io.KeyMap[ImGuiKey_Backspace] = at(Key::Backspace);
  io.KeyMap[ImGuiKey_Space] = at(Key::Space);
  io.KeyMap[ImGuiKey_Enter] = at(Key::Enter);
  io.KeyMap[ImGuiKey_Escape] = at(Key::Escape);
  io.KeyMap[ImGuiKey_A] = at(Key::A);
  io.KeyMap[ImGuiKey_C] = at(Key::C);
  io.KeyMap[ImGuiKey_V] = at(Key::V);
  io.KeyMap[ImGuiKey_X] = at(Key::X);
  io.KeyMap[ImGuiKey_Y] = at(Key::Y);
  io.KeyMap[ImGuiKey_Z] = at(Key::Z);
}

int button_index(ui::PointerButton button) { return static_cast<int>(button); }

}  // namespace

HeadlessUi::HeadlessUi(ImVec2 display_size) {
  atlas_.AddFontDefault();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas_.GetTexDataAsRGBA32(&pixels, &width, &height);
  atlas_.SetTexID(ui::imgui_texture(font_texture));
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext(&atlas_);
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = display_size;
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  map_keys(io);
  ImGui::SetCurrentContext(previous);
  last_frame_ = clock_.now();
}

HeadlessUi::~HeadlessUi() { ImGui::DestroyContext(context_); }

void HeadlessUi::add(ui::InputEvent event, int later) {
  while (script_.size() <= static_cast<std::size_t>(later)) script_.emplace_back();
  script_[static_cast<std::size_t>(later)].add(std::move(event));
}

void HeadlessUi::move_pointer(ImVec2 point, int later) { add(ui::PointerMoved{point.x, point.y}, later); }

void HeadlessUi::press(ui::PointerButton button, int later) {
  add(ui::PointerButtonEvent{.button = button, .pressed = true, .x = pointer_.x, .y = pointer_.y, .modifiers = {}},
      later);
}

void HeadlessUi::release(ui::PointerButton button, int later) {
  add(ui::PointerButtonEvent{.button = button, .pressed = false, .x = pointer_.x, .y = pointer_.y, .modifiers = {}},
      later);
}

void HeadlessUi::click(ImVec2 point, ui::PointerButton button) {
  move_pointer(point, 0);
  add(ui::PointerButtonEvent{.button = button, .pressed = true, .x = point.x, .y = point.y, .modifiers = {}}, 0);
  add(ui::PointerButtonEvent{.button = button, .pressed = false, .x = point.x, .y = point.y, .modifiers = {}}, 1);
}

void HeadlessUi::key(ui::Key key, bool pressed, ui::Modifiers modifiers, bool repeat, int later) {
  add(ui::KeyEvent{.logical = key, .physical = key, .pressed = pressed, .repeat = repeat, .modifiers = modifiers},
      later);
}

void HeadlessUi::tap(ui::Key k, ui::Modifiers modifiers) {
  key(k, true, modifiers, false, 0);
  key(k, false, modifiers, false, 1);
}

void HeadlessUi::type(std::string_view text, int later) { add(ui::TextEvent{std::string(text)}, later); }

void HeadlessUi::wheel(float dx, float dy, int later) { add(ui::WheelEvent{dx, dy, {}}, later); }

void HeadlessUi::pointer_gone(int later) { add(ui::PointerGone{}, later); }

void HeadlessUi::focus(bool focused, int later) { add(ui::FocusEvent{focused}, later); }

void HeadlessUi::feed(const ui::FrameInput& input) {
  ImGuiIO& io = ImGui::GetIO();
  for (const ui::InputEvent& event : input.events) {
    held_.add(event);
    if (const auto* moved = std::get_if<ui::PointerMoved>(&event)) {
      pointer_ = ImVec2(moved->x, moved->y);
    } else if (const auto* button = std::get_if<ui::PointerButtonEvent>(&event)) {
      io.MouseDown[button_index(button->button)] = button->pressed;
    } else if (const auto* k = std::get_if<ui::KeyEvent>(&event)) {
      io.KeysDown[static_cast<int>(k->logical)] = k->pressed;
    } else if (const auto* text = std::get_if<ui::TextEvent>(&event)) {
      io.AddInputCharactersUTF8(text->text.c_str());
    } else if (const auto* wheel = std::get_if<ui::WheelEvent>(&event)) {
      io.MouseWheel += wheel->dy;
      io.MouseWheelH += wheel->dx;
    } else if (std::holds_alternative<ui::PointerGone>(event)) {
      pointer_ = ImVec2(-FLT_MAX, -FLT_MAX);
    } else if (const auto* focus = std::get_if<ui::FocusEvent>(&event)) {
      io.AddFocusEvent(focus->focused);
    }
  }
  const ui::Modifiers modifiers = held_.pending().modifiers;
  io.KeyCtrl = modifiers.ctrl;
  io.KeyShift = modifiers.shift;
  io.KeyAlt = modifiers.alt;
  io.MousePos = pointer_;
}

void HeadlessUi::frame(const Body& body) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ui::FrameInput input;
  if (!script_.empty()) {
    input = script_.front().take();
    script_.pop_front();
  }
  feed(input);
  // The events are this frame's; the held state is what all frames so far left.
  const ui::FrameInput state = held_.take();
  input.held_keys = state.held_keys;
  input.modifiers = state.modifiers;
  input.focused = state.focused;
  ImGuiIO& io = ImGui::GetIO();
  const auto elapsed = std::chrono::duration<float>(clock_.now() - last_frame_).count();
  io.DeltaTime = elapsed > 0 ? elapsed : 1.0f / 60.0f;
  last_frame_ = clock_.now();
  repaints_.timers().take_due(clock_.now());
  ImGui::NewFrame();
  body(input);
  ImGui::Render();
  ++frames_;
  ImGui::SetCurrentContext(previous);
}

void HeadlessUi::frames(int count, const Body& body) {
  for (int i = 0; i < count; ++i) frame(body);
}

bool HeadlessUi::frame_if_due(const Body& body) {
  const bool input_waits = !script_.empty() && !script_.front().empty();
  if (!input_waits && !repaints_.timers().due(clock_.now())) return false;
  frame(body);
  return true;
}

RgbaImage HeadlessUi::picture(ImU32 background, const FakeTextureRegistry* textures) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  RgbaImage image;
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
