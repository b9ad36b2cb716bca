/*
 * Turns capture requests into queued work and moves floating window captures on once per frame. A
 * window request is tied to the viewport id of the float showing its panel and waits in that
 * viewport's queue. The frame step takes the front of each queue, obtains an image from the
 * float's own window or from the main one, and passes it to the writer. The hand-over flag of a
 * capture decides who reports its outcome: whoever sets it must then submit the job or post a
 * failure.
 */
#include "desktop/windows/capture_requests.h"

#include <imgui.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <array>
#include <atomic>
#include <string>
#include <utility>
#include <variant>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/app/update.h"
#include "desktop/capture/capture_flow.h"
#include "desktop/capture/capture_png.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/requests/request_fields.h"
#include "desktop/windows/embedded_floats.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// Part of the hash in floating_viewport_id, so a different text would change each floating
// viewport's id.
constexpr std::string_view floating_viewport_name = "tavelu-plugin-viewport";

// The fallback is static so that the returned reference stays valid; callers check the type and so
// treat a missing value like a wrong one.
const json::Value& value_of(const json::Value& request) {
  static const json::Value none;
  const auto found = request.find("value");
  return found != request.end() ? *found : none;
}

std::optional<std::uint32_t> capture_identity(const json::Value& object) {
  if (!object.is_object()) return std::nullopt;
  const auto identity = unsigned_member(object, "request_id");
  // 4294967295 is still accepted; a larger number counts as no identity rather than being cut to
  // 32 bits.
  if (!identity || *identity > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(*identity);
}

// The floating surface that shows the panel, when one does.
std::optional<std::size_t> floating_surface_of(const App& app, const json::Value& value) {
  if (!value.is_object()) return std::nullopt;
  const auto panel = value.find("panel");
  if (panel == value.end() || !panel->is_string()) return std::nullopt;
  const PanelTable& panels = app.runtime->registry.panels;
  const auto definition = panels.find(panel->get_ref<const std::string&>());
  if (definition == panels.end()) return std::nullopt;
  const auto found = find_tab(app.dock.layout, panel_tab_for_definition(definition->second));
  // Surface 0 is excluded along with surfaces that are not windows, so a docked panel yields none.
  if (!found || found->surface == 0 || !std::holds_alternative<WindowSurface>(app.dock.layout.surfaces[found->surface]))
    return std::nullopt;
  return found->surface;
}

std::size_t pending_window_captures(const App& app) {
  std::size_t count = 0;
  for (const auto& [viewport, queue] : app.captures.viewports) count += queue.size();
  return count;
}

// A caller with an identity gets its own failed result; without one, the failure replaces the
// shared state entry.
void fail_window_capture(App& app, std::optional<std::uint32_t> identity, const std::string& path,
                         std::string_view message) {
  if (identity) {
    complete_presentation_capture(app.session(), *identity, CaptureOutcome::failed(std::string(message)));
  } else {
    app.session().state_entries[std::string(windows_capture_state)] =
        json::Value{{"path", path}, {"status", "failed"}, {"error", message}};
  }
}

// Returns true to exactly one caller, even when several threads try at once, because the test and
// the change are a single atomic step.
bool take_flag(const PendingCapture& capture) {
  bool expected = false;
  return capture.handed_over->compare_exchange_strong(expected, true, std::memory_order_acq_rel);
}

// Call only after take_flag succeeded; otherwise one capture could get two results.
void post_failure(const PendingCapture& capture, const CaptureWriterHandle& writer, i18n::ComposedText message) {
  post_capture_result(writer, CaptureResult{capture.origin, capture.destination,
                                            CaptureOutcome::failed(std::move(message)), capture.viewport,
                                            capture.token});
}

// The part of the main window's framebuffer an embedded float covers.
struct PixelBox {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Rounds each edge, not the size, so floats that share an edge also share the pixel boundary. At
// scale 1.5, edges 10.3 and 20.3 become 15 and 30, a width of 15. Edges are clamped to the image,
// so a float wholly outside it gets a zero-sized box, which the read-back refuses.
PixelBox pixel_box(const DockRect& bounds, float scale_x, float scale_y, std::uint32_t width, std::uint32_t height) {
  const auto edge = [](float at, float scale, std::uint32_t limit) {
    const float pixel = std::round(at * scale);
    return static_cast<std::uint32_t>(std::clamp(pixel, 0.0f, static_cast<float>(limit)));
  };
  const std::uint32_t x0 = edge(bounds.min.x, scale_x, width);
  const std::uint32_t y0 = edge(bounds.min.y, scale_y, height);
  // The far edge is never below the near one, so the unsigned widths cannot wrap.
  const std::uint32_t x1 = std::max(x0, edge(bounds.max.x, scale_x, width));
  const std::uint32_t y1 = std::max(y0, edge(bounds.max.y, scale_y, height));
  return PixelBox{x0, y0, x1 - x0, y1 - y0};
}

// Relies on the box lying inside the image, as pixel_box ensures. In an image 100 pixels wide, a
// box at (10, 5) starts at byte (5 * 100 + 10) * 4 = 2040.
std::vector<std::uint8_t> cropped(const CaptureImage& image, const PixelBox& box) {
  std::vector<std::uint8_t> pixels(std::size_t{box.width} * box.height * 4);
  for (std::uint32_t row = 0; row < box.height; ++row) {
    const std::size_t from = (std::size_t{box.y + row} * image.width + box.x) * 4;
    std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(from), std::size_t{box.width} * 4,
                pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{row} * box.width * 4));
  }
  return pixels;
}

// An id is a hash and cannot be turned back into an index, so each window surface's id is computed
// and compared.
std::optional<std::size_t> surface_of_viewport(const DockLayout& layout, std::uint64_t viewport) {
  for (std::size_t surface = 1; surface < layout.surfaces.size(); ++surface)
    if (std::holds_alternative<WindowSurface>(layout.surfaces[surface]) && floating_viewport_id(surface) == viewport)
      return surface;
  return std::nullopt;
}

}  // namespace

std::uint64_t floating_viewport_id(std::size_t surface) {
  std::uint32_t hash = fnv1a_32(floating_viewport_name);
  std::array<char, 8> bytes{};
  // The index is spelled as eight bytes, lowest first, whatever the platform's size or byte order:
  // 258 gives 2, 1 and six zeros. The second hash then continues from the first.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((std::uint64_t{surface} >> (8 * i)) & 0xFF);
  hash = fnv1a_32(std::string_view(bytes.data(), bytes.size()), hash);
  return hash;
}

void queue_workspace_screenshot(App& app, const json::Value& request) {
  const json::Value& path = value_of(request);
  if (!path.is_string()) return;
  CaptureOrigin origin;
  // The identity is read from the request itself here, whereas a window capture carries it inside
  // the value.
  origin.request_id = capture_identity(request);
  enqueue_workspace_capture(app, origin, path.get<std::string>());
  app.environment.main_window.repaints().request_repaint();
}

void queue_window_capture(App& app, const json::Value& request) {
  const json::Value& value = value_of(request);
  std::string path;
  if (value.is_object())
    if (const auto member = value.find("path"); member != value.end() && member->is_string()) path = member->get<std::string>();
  const std::optional<std::uint32_t> identity = capture_identity(value);
  const std::optional<std::size_t> surface = floating_surface_of(app, value);
  if (!surface) {
    fail_window_capture(app, identity, path, float_before_capturing);
  } else if (pending_window_captures(app) >= window_capture_limit) {
    fail_window_capture(app, identity, path, window_capture_queue_full);
  } else {
    PendingCapture capture = new_pending_capture(CaptureOrigin{identity}, path, app.clock().now());
    capture.viewport = floating_viewport_id(*surface);
    // The map key is read before push_back moves the capture, so the viewport is still intact.
    app.captures.viewports[capture.viewport].push_back(std::move(capture));
  }
  // Asked for on failure too, not just when a capture was queued.
  app.environment.main_window.repaints().request_repaint();
}

bool fail_floating_capture(const PendingCapture& capture, const CaptureWriterHandle& writer, std::string_view message) {
  if (!take_flag(capture)) return false;
  post_failure(capture, writer, std::string(message));
  return true;
}

ReadbackStep read_back_floating_window(const PendingCapture& capture, const CaptureWriterHandle& writer,
                                       std::uint32_t width, std::uint32_t height,
                                       const std::function<std::vector<std::uint8_t>()>& read_pixels) {
  if (capture.handed_over->load(std::memory_order_acquire)) return ReadbackStep::taken_already;
  // The place is reserved before the flag is taken: with a full queue the capture stays unclaimed
  // and can be tried again in a later frame.
  CaptureSlot slot = reserve_capture_slot(writer);
  if (std::holds_alternative<CaptureQueueFull>(slot)) return ReadbackStep::waiting;
  if (auto* failure = std::get_if<i18n::ComposedText>(&slot)) {
    if (!take_flag(capture)) return ReadbackStep::taken_already;
    post_failure(capture, writer, std::move(*failure));
    return ReadbackStep::failed;
  }
  CaptureReservation& reservation = std::get<CaptureReservation>(slot);
  // Someone else may have claimed the capture since the first check; the reserved place then goes
  // back so that it is not lost to others.
  if (!take_flag(capture)) {
    reservation.give_back();
    return ReadbackStep::taken_already;
  }
  // Multiplied in 64 bits because 65536 × 65536 would wrap to 0 in 32 and pass the limit.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (width == 0 || height == 0 || pixels > max_capture_pixels) {
    reservation.give_back();
    post_failure(capture, writer, std::string(capture_dimensions_refused));
    return ReadbackStep::failed;
  }
  auto image = std::make_shared<CaptureImage>();
  image->width = width;
  image->height = height;
  // Pixels are fetched only after the size was accepted, so a refused capture costs no copy.
  image->rgba = read_pixels();
  CaptureJob job{capture.origin, capture.destination, capture.viewport, std::move(image), capture.token};
  if (auto failed = submit_capture_job(std::move(reservation), std::move(job))) {
    post_failure(capture, writer, std::move(*failed));
    return ReadbackStep::failed;
  }
  return ReadbackStep::handed_over;
}

// A float in a window of its own is read back from that window whole; a
// float drawn inside the main window is its part of the main window's
// framebuffer (the whole of it before the float was first drawn).
void drive_floating_captures(App& app, windowing::NativeWindow& main, std::vector<windowing::Readback>& readbacks) {
  if (!app.captures.writer || app.captures.viewports.empty()) return;
  const CaptureWriterHandle writer = *app.captures.writer;
  const ui::Instant now = app.clock().now();
  // Each float's images, taken once in this frame.
  std::map<windowing::WindowHandle, std::vector<windowing::Readback>> own_images;
  for (auto& [viewport, queue] : app.captures.viewports) {
    if (queue.empty()) continue;
    // Only the front capture of a queue is worked on; those behind it wait their turn.
    PendingCapture& capture = queue.front();
    if (capture.handed_over->load(std::memory_order_acquire)) continue;
    if (!surface_of_viewport(app.dock.layout, viewport)) {
      fail_floating_capture(capture, writer, floating_window_gone);
      continue;
    }
    // Age counts from when the request was queued, so time spent waiting behind other captures
    // uses up the same allowance.
    if (now - capture.created >= capture_readback_timeout) {
      fail_floating_capture(capture, writer, floating_capture_timed_out);
      continue;
    }
    const std::size_t surface = *surface_of_viewport(app.dock.layout, viewport);
    const auto native = app.dock.native.windows.find(surface);
    windowing::NativeWindow* own =
        native != app.dock.native.windows.end() ? app.environment.windows.find_window(native->second.handle) : nullptr;
    if (own != nullptr) {
      // An image obtained earlier is kept on the capture while the writer is full, so the retry
      // needs no second read-back.
      if (capture.image == nullptr) {
        auto taken = own_images.find(own->handle());
        if (taken == own_images.end()) taken = own_images.emplace(own->handle(), own->take_readbacks()).first;
        std::vector<windowing::Readback>& images = taken->second;
        const auto found = std::find_if(images.begin(), images.end(),
                                        [&](const windowing::Readback& image) { return image.token == capture.token; });
        if (found != images.end()) {
          auto image = std::make_shared<CaptureImage>();
          image->width = found->width;
          image->height = found->height;
          image->rgba = std::move(found->rgba);
          capture.image = std::move(image);
          images.erase(found);
        } else if (!capture.screenshot_asked) {
          own->request_readback(capture.token);
          // Remembered so that later frames wait for the image with this token instead of asking
          // again.
          capture.screenshot_asked = true;
        }
      }
      if (capture.image != nullptr) {
        const std::shared_ptr<const CaptureImage> image = capture.image;
        const ReadbackStep step = read_back_floating_window(capture, writer, image->width, image->height,
                                                            [&image] { return image->rgba; });
        // Any step but waiting settles the capture, so its pixels can be released.
        if (step != ReadbackStep::waiting) capture.image.reset();
      }
      continue;
    }
    if (capture.image == nullptr) {
      const auto found = std::find_if(readbacks.begin(), readbacks.end(),
                                      [&](const windowing::Readback& image) { return image.token == capture.token; });
      if (found != readbacks.end()) {
        auto image = std::make_shared<CaptureImage>();
        image->width = found->width;
        image->height = found->height;
        image->rgba = std::move(found->rgba);
        capture.image = std::move(image);
        // Only the matching image is removed; the rest stay in the caller's list for other
        // captures.
        readbacks.erase(found);
      } else if (!capture.screenshot_asked) {
        main.request_readback(capture.token);
        capture.screenshot_asked = true;
      }
    }
    if (capture.image != nullptr) {
      const std::shared_ptr<const CaptureImage> image = capture.image;
      const std::optional<DockRect> bounds = embedded_float_bounds(app, surface);
      const ImVec2 display = ImGui::GetIO().DisplaySize;
      if (bounds && display.x > 0 && display.y > 0) {
        // Float bounds are in display units and the image in pixels, so the ratio converts them:
        // 3000 pixels over a display width of 1500 puts position 100 at pixel 200. The check above
        // keeps the divisor from being zero.
        const PixelBox box = pixel_box(*bounds, static_cast<float>(image->width) / display.x,
                                       static_cast<float>(image->height) / display.y, image->width, image->height);
        const ReadbackStep step =
            read_back_floating_window(capture, writer, box.width, box.height, [&] { return cropped(*image, box); });
        if (step != ReadbackStep::waiting) capture.image.reset();
        continue;
      }
      const ReadbackStep step = read_back_floating_window(capture, writer, image->width, image->height,
                                                          [&image] { return image->rgba; });
      if (step != ReadbackStep::waiting) capture.image.reset();
    }
  }
  // Keeps frames coming without user input, so that awaited images are picked up and timeouts are
  // noticed.
  main.repaints().request_repaint_after(capture_frame_interval);
}

}  // namespace tavelu::desktop
