// Making the GL contexts: the hidden one whose objects every window shares,
// each window's own (sharing them, swapping without waiting) with its
// toolkit context and renderer, and the shared font texture.

#include "windowing/glfw_window_system.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "ui/toolkit_input.h"
#include "windowing/detail/glfw_system_state.h"
#include "windowing/detail/glfw_window.h"
#include "windowing/detail/x11_native.h"
#include "windowing/frame_style.h"
#include "windowing/gl_textures.h"

namespace tavelu::windowing {

// The state keeps the font texture's name without the GL header.
static_assert(std::is_same_v<GLuint, unsigned int>);

namespace detail {

namespace {

// Makes a window's toolkit context current for a forwarded callback and
// puts the previous one back.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

}  // namespace

GlfwWindow::GlfwWindow(GlfwWindowSystem::State& system, WindowHandle handle, GLFWwindow* window,
                       ScreenSize minimum_points, bool main_minimum)
    : system_(system),
      handle_(handle),
      window_(window),
      minimum_points_(minimum_points),
      main_minimum_(main_minimum),
      repaints_(system.clock) {
  glfwSetWindowUserPointer(window_, this);
  context_ = ImGui::CreateContext(&system_.atlas);
  ContextScope scope(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // The cursor is ours to choose (edges, move loop, tool cursors).
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  glfwMakeContextCurrent(window_);
  ImGui_ImplGlfw_InitForOpenGL(window_, false);
  // Our callbacks feed the toolkit (ui/toolkit_input.h), keys by our names.
  ui::ToolkitInput::map_keys(io);
  ImGui_ImplOpenGL3_Init("#version 330");
  // The renderer makes a font texture of its own with its other objects;
  // the shared one takes its place. The atlas keeps no pixels once
  // uploaded: the renderer is given one texel to make its own from.
  {
    ImFontAtlas& atlas = system_.atlas;
    static unsigned int texel = 0;
    const int width = atlas.TexWidth;
    const int height = atlas.TexHeight;
    unsigned int* kept = atlas.TexPixelsRGBA32;
    if (atlas.TexPixelsAlpha8 == nullptr && atlas.TexPixelsRGBA32 == nullptr) {
      atlas.TexPixelsRGBA32 = &texel;
      atlas.TexWidth = atlas.TexHeight = 1;
    }
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    if (atlas.TexPixelsRGBA32 == &texel) {
      atlas.TexPixelsRGBA32 = kept;
      atlas.TexWidth = width;
      atlas.TexHeight = height;
    }
  }
  system_.use_font_texture();
  install_callbacks();
  apply_minimum();
  apply_frame_style(style_, initial_border_rgb, true, false);
}

GlfwWindow::~GlfwWindow() {
  glfwMakeContextCurrent(window_);
  {
    ContextScope scope(context_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
  }
  ImGui::DestroyContext(context_);
  glfwDestroyWindow(window_);
}

}  // namespace detail

using detail::GlfwWindow;

void GlfwWindowSystem::State::use_font_texture() {
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_texture)));
  // A renderer's upload leaves a four-channel copy of the atlas behind.
  if (atlas.TexPixelsRGBA32 != nullptr) {
    ImGui::MemFree(atlas.TexPixelsRGBA32);
    atlas.TexPixelsRGBA32 = nullptr;
  }
}

// Builds the atlas when it changed and uploads its coverage, drawn as white
// of that alpha; the font files it was built from are let go (the baked
// glyphs need them no more).
void GlfwWindowSystem::State::upload_fonts() {
  // Built and uploaded already, its pixels let go: the texture holds them.
  if (atlas.TexPixelsAlpha8 == nullptr && atlas.ConfigData.empty() && atlas.IsBuilt()) return;
  if (glfwGetCurrentContext() == nullptr) glfwMakeContextCurrent(shared);
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  if (font_texture == 0) glGenTextures(1, &font_texture);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, font_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  use_font_texture();
  atlas.ClearInputData();
  // The texture holds the pixels now; glyphs added later are uploaded
  // alone (`upload_font_patches`).
  atlas.ClearTexData();
  ++font_uploads;
}

void GlfwWindowSystem::State::upload_font_patches(const std::vector<ui::AtlasPatch>& patches) {
  if (font_texture == 0 || patches.empty()) return;
  if (glfwGetCurrentContext() == nullptr) glfwMakeContextCurrent(shared);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, font_texture);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (const ui::AtlasPatch& patch : patches)
    if (patch.width > 0 && patch.height > 0 && patch.x >= 0 && patch.y >= 0 && patch.x + patch.width <= atlas.TexWidth &&
        patch.y + patch.height <= atlas.TexHeight)
      glTexSubImage2D(GL_TEXTURE_2D, 0, patch.x, patch.y, patch.width, patch.height, GL_RED, GL_UNSIGNED_BYTE,
                      patch.alpha.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

Result<std::unique_ptr<GlfwWindowSystem>, std::string> GlfwWindowSystem::create() {
  glfwInitHint(GLFW_JOYSTICK_HAT_BUTTONS, GLFW_FALSE);
  if (glfwInit() != GLFW_TRUE) {
    const char* description = nullptr;
    glfwGetError(&description);
    return fail(std::string("The window system could not start: ") +
                (description != nullptr ? description : "no display"));
  }
  detail::watch_input_events();
  auto state = std::make_unique<State>();
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  state->shared = glfwCreateWindow(1, 1, "TaVeLu shared", nullptr, nullptr);
  if (state->shared == nullptr) {
    const char* description = nullptr;
    glfwGetError(&description);
    detail::stop_watching_input_events();
    glfwTerminate();
    return fail(std::string("OpenGL 3.3 is not available: ") + (description != nullptr ? description : "unknown"));
  }
  GLFWwindow* shared = state->shared;
  state->textures = std::make_unique<GlTextureRegistry>([shared] {
    if (glfwGetCurrentContext() == nullptr) glfwMakeContextCurrent(shared);
  });
  state->atlas.AddFontDefault();
  glfwMakeContextCurrent(shared);
  state->upload_fonts();
  state->keeps_back_buffers = detail::find_region_presentation();
  glfwMakeContextCurrent(nullptr);
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (mode != nullptr && mode->refreshRate >= 30 && mode->refreshRate <= 360)
      state->frame_interval = std::chrono::microseconds(1'000'000 / mode->refreshRate);
  }
  return std::unique_ptr<GlfwWindowSystem>(new GlfwWindowSystem(std::move(state)));
}

GlfwWindowSystem::GlfwWindowSystem(std::unique_ptr<State> state) : state_(std::move(state)) {}

GlfwWindowSystem::~GlfwWindowSystem() {
  state_->windows.clear();
  glfwMakeContextCurrent(state_->shared);
  state_->textures->release_all();
  if (state_->font_texture != 0) glDeleteTextures(1, &state_->font_texture);
  for (auto& [shape, cursor] : state_->cursors) {
    if (cursor != nullptr) glfwDestroyCursor(cursor);
  }
  {
    std::lock_guard lock(state_->wake->mutex);
    state_->wake->alive = false;
  }
  glfwDestroyWindow(state_->shared);
  detail::stop_watching_input_events();
  glfwTerminate();
}

NativeWindow* GlfwWindowSystem::open_window(const WindowOptions& options) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_FOCUS_ON_SHOW, options.activate ? GLFW_TRUE : GLFW_FALSE);
  GLFWwindow* window = glfwCreateWindow(std::max(1, options.inner_size.width), std::max(1, options.inner_size.height),
                                        options.title.c_str(), nullptr, state_->shared);
  if (window == nullptr) return nullptr;
  if (options.position) glfwSetWindowPos(window, options.position->x, options.position->y);
  glfwMakeContextCurrent(window);
  // Each window draws on demand; none waits for another's vertical blank.
  glfwSwapInterval(0);
  const WindowHandle handle = state_->next_handle++;
  auto made = std::make_unique<GlfwWindow>(*state_, handle, window, options.minimum_size,
                                           options.main_window_minimum);
  if (options.class_follows_title) made->follow_title_in_class();
  made->set_title(options.title);
  GlfwWindow* raw = made.get();
  state_->windows.emplace(handle, std::move(made));
  if (options.owner) raw->set_owner(*options.owner);
  if (options.visible) glfwShowWindow(window);
  raw->start_settling();
  state_->restack(*raw);
  return raw;
}

}  // namespace tavelu::windowing
