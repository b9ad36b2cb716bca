#pragma once
// The "selection-preview" texture kept in step with the selection shown and
// its display mode. Planes of at most 65,536 pixels are rendered on the GUI
// thread; larger ones go to one worker thread, one request at a time, and a
// result that no longer matches the selection shown is dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/channel.h"
#include "desktop/canvas/overlays/selection_overlay_image.h"
#include "ui/frame_clock.h"
#include "ui/texture_registry.h"

namespace tavelu::desktop {

inline constexpr std::string_view selection_preview_texture_name = "selection-preview";
inline constexpr std::uint64_t inline_overlay_pixels = 65536;
// The system keeps 15 bytes of a thread name.
inline constexpr std::string_view selection_preview_thread_name = "selection-prev";

// The GUI thread's wake-up as the worker holds it: emptied when the canvas
// goes, so a late result never reaches a window system that is gone.
class PreviewWake {
 public:
  explicit PreviewWake(ui::Waker* waker) : waker_(waker) {}
  void wake();
  void forget();

 private:
  std::mutex mutex_;
  ui::Waker* waker_;
};

struct SelectionOverlayRequest {
  std::shared_ptr<PreviewWake> wake;
  // The window that shows the canvas, named as `CanvasSurroundings::viewport`
  // names it. A wake draws every window here, so the worker's wake reaches
  // it without more.
  std::uint64_t viewport = 0;
  engine::SharedSelectionWire selection;
  SelectionDisplay display = SelectionDisplay::outline;
  // Screen pixels per plane pixel where the canvas shows it.
  float screen_scale = 1.0f;
};

// The worker's body: one image per request, in order, until either channel
// closes.
void run_selection_preview_worker(Receiver<SelectionOverlayRequest> requests, Sender<SelectionOverlayImage> results);

// Starts a named thread running `body`; a message when it cannot.
using PreviewThreadStarter = std::function<std::optional<std::string>(std::string_view name, std::function<void()> body)>;

struct SelectionPreviewCache {
  std::optional<ui::TextureInfo> texture;
  engine::SharedSelectionWire shown;
  SelectionDisplay shown_display = SelectionDisplay::outline;
  OverlaySize shown_size;
  bool empty = true;
  // The worker's channel ends; present while the worker lives.
  std::optional<Sender<SelectionOverlayRequest>> requests;
  std::optional<Receiver<SelectionOverlayImage>> results;
  bool pending = false;
  std::shared_ptr<PreviewWake> wake;

  SelectionPreviewCache() = default;
  SelectionPreviewCache(const SelectionPreviewCache&) = delete;
  SelectionPreviewCache& operator=(const SelectionPreviewCache&) = delete;
  ~SelectionPreviewCache();
};

struct SelectionPreviewFrame {
  // The selection shown now (none without one) and the display mode.
  engine::SharedSelectionWire selection;
  SelectionDisplay display = SelectionDisplay::outline;
  ui::TextureRegistry& textures;
  const PreviewThreadStarter& start_thread;
  ui::Waker* waker = nullptr;
  ui::RepaintRequests* repaints = nullptr;
  std::uint64_t viewport = 0;
  // Screen pixels per document pixel: the zoom times the window's pixels
  // per point.
  float screen_scale = 1.0f;
};

// Once per frame, before the overlay is drawn. A texture of the selection
// shown at another scale stays on show until the one for this scale is
// there.
void update_selection_preview(SelectionPreviewCache& cache, const SelectionPreviewFrame& frame);

// The same plane: one handle, or equal sizes and bytes.
bool same_selection_plane(const engine::SharedSelectionWire& a, const engine::SharedSelectionWire& b);

}  // namespace tavelu::desktop
