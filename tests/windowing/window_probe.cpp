// A small program on the real window system, for the tests under Xvfb and
// the idle benchmark: a main window (and, asked, a second one) that draws a
// coloured block and a texture uploaded once by the main window, reads both
// back after a few frames and writes them as PNG files, then waits.
//
//   tavelu_window_probe OUT_FOLDER [--second | --second-in-frame] [--quit-after-capture]
//                       [--wake] [--repaint-after MS] [--frame-after MS]
//
// --second-in-frame opens the second window during the main window's frame
// whose picture is read back (the way the program floats a panel group).
//
// A press in the top 30 pixels of a window starts a move of it (as a caption
// strip would); M maximises, R restores, Q asks to discard changes. What happens is appended to
// OUT_FOLDER/events, one line each: "drop X Y", "frame X Y W H" after a
// maximise or restore, "woken" for the first frame after another thread's
// wake (--wake), "repaint" for the first frame at or after a deadline set
// once the capture is written (--repaint-after), "frame after" for the first
// frame at or after the time a frame asked the toolkit for one after a pause
// (--frame-after, as a delayed tooltip asks), "confirm yes", "confirm no"
// or "confirm unavailable: TEXT" for the answer to Q. OUT_FOLDER/frames holds,
// for the main window, "FRAMES LOOP PRESSES RELEASES KEYS": the frames
// drawn, 1 while a move or resize loop runs, the primary presses and
// releases and the key presses its frames took, so that a test can wait
// for the probe to take a step of input.

#include <imgui.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/rgba_image.h"
#include "windowing/glfw_window_system.h"
#include "windowing/scripted_dialogs.h"

namespace {

using namespace tavelu;
using namespace tavelu::windowing;

constexpr std::uint32_t pattern_size = 64;
// Where each window draws the shared texture, and the block beside it.
const ImVec2 texture_place{40, 60};
const ImVec2 block_place{160, 60};
constexpr ImU32 block_colour = IM_COL32(230, 60, 40, 255);

std::vector<std::uint8_t> pattern() {
  std::vector<std::uint8_t> pixels(pattern_size * pattern_size * 4);
  for (std::uint32_t y = 0; y < pattern_size; ++y) {
    for (std::uint32_t x = 0; x < pattern_size; ++x) {
      std::uint8_t* p = &pixels[(y * pattern_size + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 4);
      p[1] = static_cast<std::uint8_t>(y * 4);
      p[2] = ((x / 8 + y / 8) % 2) != 0 ? 255 : 0;
      p[3] = 255;
    }
  }
  return pixels;
}

void draw(NativeWindow& window, ui::TextureRegistry& textures) {
  ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::Begin("probe", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::TextUnformatted(window.title().c_str());
  ImDrawList* list = ImGui::GetWindowDrawList();
  if (const auto texture = textures.find("shared")) {
    list->AddImage(ui::imgui_texture(texture->id), texture_place,
                   ImVec2(texture_place.x + pattern_size, texture_place.y + pattern_size));
  }
  list->AddRectFilled(block_place, ImVec2(block_place.x + 80, block_place.y + 40), block_colour);
  const ScreenRect frame = window.frame();
  ImGui::SetCursorPos(ImVec2(40, 140));
  ImGui::Text("%d x %d", frame.width, frame.height);
  ImGui::End();
}

class EventLog {
 public:
  explicit EventLog(const std::filesystem::path& path) : out_(path, std::ios::app) {}
  void line(const std::string& text) { out_ << text << std::endl; }

 private:
  std::ofstream out_;
};

std::string frame_text(const ScreenRect& frame) {
  return std::to_string(frame.x) + " " + std::to_string(frame.y) + " " + std::to_string(frame.width) + " " +
         std::to_string(frame.height);
}

// The probe's stand-in for a caption strip, and its two window keys.
void handle_window_input(NativeWindow& window, const ui::FrameInput& input, EventLog& log, DialogService& dialogs) {
  for (const ui::InputEvent& event : input.events) {
    const auto* button = std::get_if<ui::PointerButtonEvent>(&event);
    if (button != nullptr && button->pressed && button->button == ui::PointerButton::primary && button->y < 30) {
      window.begin_move(button->x, button->y);
    }
  }
  if (input.key_pressed(ui::Key::M)) {
    window.maximise();
    log.line("frame " + frame_text(window.frame()));
  }
  if (input.key_pressed(ui::Key::R)) {
    window.restore();
    log.line("frame " + frame_text(window.frame()));
  }
  if (input.key_pressed(ui::Key::Q)) {
    const ConfirmationReply reply = dialogs.confirm_discard_changes(window.handle());
    log.line(!reply.unavailable.empty() ? "confirm unavailable: " + reply.unavailable
                                        : std::string(reply.yes ? "confirm yes" : "confirm no"));
  }
  if (const auto drop = window.take_drop_point()) {
    log.line("drop " + std::to_string(drop->x) + " " + std::to_string(drop->y));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tavelu_window_probe OUT_FOLDER [--second] [--quit-after-capture]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  bool second = false;
  bool second_in_frame = false;
  bool quit_after_capture = false;
  bool wake = false;
  std::optional<int> repaint_after;
  std::optional<int> frame_after;
  for (int i = 2; i < argc; ++i) {
    second = second || std::strcmp(argv[i], "--second") == 0;
    second_in_frame = second_in_frame || std::strcmp(argv[i], "--second-in-frame") == 0;
    quit_after_capture = quit_after_capture || std::strcmp(argv[i], "--quit-after-capture") == 0;
    wake = wake || std::strcmp(argv[i], "--wake") == 0;
    if (std::strcmp(argv[i], "--repaint-after") == 0 && i + 1 < argc) repaint_after = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--frame-after") == 0 && i + 1 < argc) frame_after = std::atoi(argv[++i]);
  }
  EventLog log(out / "events");
  auto system = GlfwWindowSystem::create();
  if (!system) {
    std::fprintf(stderr, "%s\n", system.error().c_str());
    return 1;
  }
  GlfwWindowSystem& windows = **system;
  NativeWindow* main_window = windows.open_window({.title = "TaVeLu probe", .position = ScreenPoint{40, 40}});
  if (main_window == nullptr) return 1;
  NativeWindow* second_window = nullptr;
  const auto open_second = [&] {
    return windows.open_window({.title = "TaVeLu probe 2",
                                .inner_size = {400, 300},
                                .minimum_size = {200, 150},
                                .position = ScreenPoint{1440, 60},
                                .owner = main_window->handle()});
  };
  if (second) second_window = open_second();
  ScriptedDialogs no_script;
  const auto dialogs = windows.make_dialogs(&no_script);
  std::uint64_t frames = 0;
  std::uint64_t presses = 0;
  std::uint64_t releases = 0;
  std::uint64_t keys = 0;
  bool captured = false;
  std::size_t saved = 0;
  const std::size_t wanted = second_window != nullptr ? 2 : 1;
  std::atomic<bool> wake_sent{false};
  bool wake_seen = false;
  std::optional<ui::Instant> repaint_deadline;
  std::optional<ui::Instant> frame_deadline;
  std::thread waker;
  windows.run([&](NativeWindow& window, const ui::FrameInput& input) {
    if (window.close_requested()) {
      window.close();
      return;
    }
    handle_window_input(window, input, log, *dialogs);
    if (wake_sent.load() && !wake_seen) {
      wake_seen = true;
      log.line("woken");
    }
    if (repaint_deadline && windows.clock().now() >= *repaint_deadline) {
      repaint_deadline.reset();
      log.line("repaint");
    }
    if (frame_deadline && windows.clock().now() >= *frame_deadline) {
      frame_deadline.reset();
      log.line("frame after");
    }
    if (&window == main_window && !windows.textures().find("shared")) {
      const auto pixels = pattern();
      if (!windows.textures().upload("shared", pattern_size, pattern_size, pixels, 0)) std::exit(1);
      // Then one rectangle of it: a white 8 x 8 square at (8, 8), taken from
      // a plane twice as wide as the square.
      const std::vector<std::uint8_t> white(16 * 8 * 4, 255);
      if (!windows.textures().update("shared", {8, 8, 8, 8}, white, 16 * 4)) std::exit(1);
    }
    draw(window, windows.textures());
    if (&window == main_window) {
      for (const ui::InputEvent& event : input.events) {
        if (const auto* button = std::get_if<ui::PointerButtonEvent>(&event);
            button != nullptr && button->button == ui::PointerButton::primary)
          ++(button->pressed ? presses : releases);
        if (const auto* key = std::get_if<ui::KeyEvent>(&event); key != nullptr && key->pressed && !key->repeat)
          ++keys;
      }
      // Whole or not at all: written beside, then renamed over.
      {
        std::ofstream count(out / "frames.new", std::ios::trunc);
        count << frames + 1 << " " << (window.move_loop().in_loop() ? 1 : 0) << " " << presses << " " << releases
              << " " << keys << "\n";
      }
      std::filesystem::rename(out / "frames.new", out / "frames");
    }
    for (Readback& image : window.take_readbacks()) {
      const std::string name = &window == main_window ? "main.png" : "second.png";
      test::RgbaImage picture{image.width, image.height, std::move(image.rgba)};
      if (!test::write_png(out / name, picture)) std::exit(1);
      ++saved;
    }
    if (&window == main_window && ++frames == 2 && !captured) {
      captured = true;
      if (second_in_frame) open_second();
      main_window->request_readback(1);
      if (second_window != nullptr) second_window->request_readback(2);
    }
    if (saved == wanted) {
      ++saved;
      std::ofstream(out / "captured") << "ok\n";
      if (quit_after_capture) windows.stop();
      if (repaint_after) {
        repaint_deadline = windows.clock().now() + ui::Milliseconds(*repaint_after);
        main_window->repaints().request_repaint_after(ui::Milliseconds(*repaint_after));
      }
      if (frame_after) {
        // Asked from inside the frame, through the toolkit, once.
        frame_deadline = windows.clock().now() + ui::Milliseconds(*frame_after);
        ui::request_frame_after(ui::Milliseconds(*frame_after));
      }
      if (wake) {
        // Once the loop sleeps, another thread wakes it.
        waker = std::thread([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          wake_sent.store(true);
          windows.waker().wake();
        });
      }
    }
  });
  if (waker.joinable()) waker.join();
  return 0;
}
