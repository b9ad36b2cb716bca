/*
 * Keeps one registered texture in step with the selection that each frame shows. An update first
 * takes in finished images, then keeps the texture if it still fits, and otherwise renders a new
 * one in place or sends the plane to a worker thread. Both ways end in the same upload, made by
 * the caller of the update; the worker never touches the cache. The pending flag holds the traffic
 * to one outstanding request.
 */
#include "desktop/canvas/overlays/selection_preview.h"

#include <limits>
#include <utility>

namespace tavelu::desktop {

void PreviewWake::wake() {
  std::lock_guard lock(mutex_);
  if (waker_ != nullptr) waker_->wake();
}

// Waits for a wake() in progress, which holds the mutex during its call, so the waker is not used
// from here once this returns.
void PreviewWake::forget() {
  std::lock_guard lock(mutex_);
  waker_ = nullptr;
}

SelectionPreviewCache::~SelectionPreviewCache() {
  if (wake) wake->forget();
}

void run_selection_preview_worker(Receiver<SelectionOverlayRequest> requests, Sender<SelectionOverlayImage> results) {
  for (;;) {
    std::optional<SelectionOverlayRequest> request;
    if (requests.receive(request) != ReceiveStatus::received || !request) return;
    SelectionOverlayImage image =
        render_selection_overlay_image(request->selection, request->display, request->screen_scale);
    // Sent before the wake, so that the frame the wake brings about finds the image in the
    // channel.
    if (results.send(std::move(image)) != SendStatus::sent) return;
    if (request->wake) request->wake->wake();
  }
}

// Two null handles are not the same plane. Sizes count besides the bytes, as a 2 × 8 and a 4 × 4
// plane can hold equal bytes.
bool same_selection_plane(const engine::SharedSelectionWire& a, const engine::SharedSelectionWire& b) {
  if (!a || !b) return false;
  if (a == b) return true;
  return a->width == b->width && a->height == b->height && a->coverage == b->coverage;
}

namespace {

void drop_texture(SelectionPreviewCache& cache, ui::TextureRegistry& textures) {
  if (cache.texture) textures.release(selection_preview_texture_name);
  cache.texture.reset();
  cache.shown.reset();
  cache.empty = true;
}

void drop_worker(SelectionPreviewCache& cache) {
  cache.requests.reset();
  cache.results.reset();
  cache.pending = false;
}

void load(SelectionPreviewCache& cache, ui::TextureRegistry& textures, SelectionOverlayImage image) {
  // Texels stay texels at any zoom: a one-pixel edge is a hard edge.
  auto uploaded = textures.upload(selection_preview_texture_name, image.size.width, image.size.height, image.rgba, 0,
                                  ui::TextureOptions{ui::TextureSampling::nearest, ui::TextureAlpha::premultiplied});
  if (!uploaded.ok()) {
    drop_texture(cache, textures);
    return;
  }
  cache.texture = uploaded.value();
  cache.shown = std::move(image.selection);
  cache.shown_display = image.display;
  cache.shown_size = image.size;
  cache.empty = image.empty;
}

bool start_worker(SelectionPreviewCache& cache, const SelectionPreviewFrame& frame) {
  auto [request_sender, request_receiver] = make_channel<SelectionOverlayRequest>(std::numeric_limits<std::size_t>::max());
  auto [result_sender, result_receiver] = make_channel<SelectionOverlayImage>(std::numeric_limits<std::size_t>::max());
  // A std::function must be copyable, so the lambda shares the two ends by pointer and moves them
  // out when it runs; it can run only once.
  auto body = std::make_shared<std::pair<Receiver<SelectionOverlayRequest>, Sender<SelectionOverlayImage>>>(
      std::move(request_receiver), std::move(result_sender));
  const std::optional<std::string> refused = frame.start_thread(
      selection_preview_thread_name,
      [body] { run_selection_preview_worker(std::move(body->first), std::move(body->second)); });
  if (refused) return false;
  cache.requests.emplace(std::move(request_sender));
  cache.results.emplace(std::move(result_receiver));
  cache.pending = false;
  if (!cache.wake) cache.wake = std::make_shared<PreviewWake>(frame.waker);
  return true;
}

void take_results(SelectionPreviewCache& cache, const SelectionPreviewFrame& frame) {
  while (cache.results) {
    std::optional<SelectionOverlayImage> image;
    const ReceiveStatus status = cache.results->try_receive(image);
    if (status == ReceiveStatus::empty) return;
    if (status == ReceiveStatus::disconnected) {
      drop_worker(cache);
      return;
    }
    // Cleared for an outdated image too, so that this same update can send the next request. The
    // scale is not tested here: an image of the right plane at an old scale is loaded, and the
    // size check in the update then asks for another.
    cache.pending = false;
    const bool matches = frame.selection && frame.display != SelectionDisplay::hidden &&
                         image->display == frame.display && same_selection_plane(image->selection, frame.selection);
    if (matches) load(cache, frame.textures, std::move(*image));
  }
}

}  // namespace

void update_selection_preview(SelectionPreviewCache& cache, const SelectionPreviewFrame& frame) {
  take_results(cache, frame);
  if (!frame.selection || frame.display == SelectionDisplay::hidden) {
    drop_texture(cache, frame.textures);
    return;
  }
  const engine::SelectionWire& plane = *frame.selection;
  const bool same = cache.texture && cache.shown_display == frame.display &&
                    same_selection_plane(cache.shown, frame.selection);
  // Sizes are compared, not scales: an outline of a 1000 × 1000 plane is 1000 × 1000 at scale 1
  // and at 2, so that zoom renders nothing.
  if (same && cache.shown_size == selection_overlay_size(plane.width, plane.height, frame.display, frame.screen_scale))
    return;
  // The same selection at another zoom keeps its texture until the new one
  // comes.
  if (!same) drop_texture(cache, frame.textures);
  const auto render = [&] {
    return render_selection_overlay_image(frame.selection, frame.display, frame.screen_scale);
  };
  if (plane.width * plane.height > inline_overlay_pixels) {
    if (!cache.requests && !start_worker(cache, frame)) {
      load(cache, frame.textures, render());
      return;
    }
    // The worker wakes the window when the image is there.
    if (cache.pending) return;
    SelectionOverlayRequest request{cache.wake, frame.viewport, frame.selection, frame.display, frame.screen_scale};
    if (cache.requests->send(std::move(request)) == SendStatus::sent) {
      cache.pending = true;
      return;
    }
    // The send failed, so both ends go and a later update can start a new worker; this frame
    // renders in place.
    drop_worker(cache);
  }
  load(cache, frame.textures, render());
}

}  // namespace tavelu::desktop
