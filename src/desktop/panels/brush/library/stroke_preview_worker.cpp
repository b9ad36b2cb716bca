/*
 * Carries a brush preview from request to texture across two threads. The GUI side resolves a
 * request and queues it with a weak reference to a new slot, and a single worker thread renders it
 * and leaves RGBA bytes in that slot. A later poll on the GUI thread uploads the bytes and returns
 * the texture. Textures are released on the GUI thread only, so names of answers that die on the
 * worker go through a shared, mutex-guarded list that polls empty.
 */
#include "desktop/panels/brush/library/stroke_preview_worker.h"

#include <chrono>
#include <utility>

#include "desktop/app/app.h"
#include "platform/process.h"

namespace tavelu::desktop {

namespace {

// Shared by all answers in the process, so no two uploads get the same name; the first is
// "brush-stroke-preview#1".
std::atomic<std::uint64_t> texture_serial{0};

void run_worker(Receiver<StrokePreviewMessage> messages, const StrokePreviewRender& render, ui::Waker* waker) {
  platform::name_current_thread("tavelu-previews");
  for (;;) {
    std::optional<StrokePreviewMessage> message;
    if (messages.receive(message) != ReceiveStatus::received) return;
    // A slot nobody holds any more is not rendered.
    if (message->slot.expired()) continue;
    // Only the weak reference is held while rendering, so the GUI can drop the slot meanwhile; the
    // result is then discarded below.
    auto rendered = render(message->request);
    std::shared_ptr<StrokePreviewAnswer> slot = message->slot.lock();
    if (!slot) continue;
    // The upload assumes the fixed preview size, so coverage of any other length counts as a
    // failed render.
    if (rendered.ok() && rendered->coverage.size() == application::preview_bytes) {
      slot->put_image(coverage_to_rgba(rendered->coverage));
    } else {
      slot->finish_without_preview();
    }
    // Dropped before the wake: if this was the last reference, the destructor has already listed
    // its texture name when the GUI thread polls again.
    slot.reset();
    if (waker != nullptr) waker->wake();
  }
}

}  // namespace

StrokePreviewAnswer::~StrokePreviewAnswer() {
  // Both are set only by an upload, so an answer that never became a texture has nothing to
  // release.
  if (textures_ == nullptr || texture_name_.empty()) return;
  // The worker may hold the last reference; only the GUI thread touches
  // textures.
  if (std::this_thread::get_id() == gui_thread_ || !graveyard_) {
    textures_->release(texture_name_);
    return;
  }
  std::lock_guard lock(graveyard_->mutex);
  graveyard_->names.push_back(std::move(texture_name_));
}

void StrokePreviewAnswer::put_image(std::vector<std::uint8_t> rgba) {
  std::lock_guard lock(image_mutex_);
  image_ = std::move(rgba);
}

bool StrokePreviewAnswer::image_waiting() {
  std::lock_guard lock(image_mutex_);
  return image_.has_value();
}

std::optional<ui::TextureInfo> StrokePreviewAnswer::poll(ui::TextureRegistry& textures, bool may_upload,
                                                         const std::shared_ptr<StrokePreviewGraveyard>& graveyard) {
  if (may_upload && state_.load() == State::pending) {
    // The GUI thread does not wait for the worker here; if the lock is taken, the state stays
    // pending and a later poll tries again.
    std::unique_lock lock(image_mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    // Taking the image out makes the upload happen once, and the lock is given back before that
    // slower step.
    std::optional<std::vector<std::uint8_t>> image = std::exchange(image_, std::nullopt);
    lock.unlock();
    if (image) {
      texture_name_ = std::string(stroke_preview_texture) + "#" + std::to_string(++texture_serial);
      auto uploaded = textures.upload(texture_name_, application::preview_width, application::preview_height, *image,
                                      0, {ui::TextureSampling::linear, ui::TextureAlpha::premultiplied});
      if (uploaded.ok()) {
        textures_ = &textures;
        graveyard_ = graveyard;
        gui_thread_ = std::this_thread::get_id();
        texture_ = *uploaded;
        state_.store(State::texture);
      } else {
        // A failed upload is final: the state leaves pending, and no name remains for the
        // destructor to release.
        texture_name_.clear();
        state_.store(State::no_preview);
      }
    }
  }
  if (state_.load() == State::texture) return texture_;
  return std::nullopt;
}

std::shared_ptr<StrokePreviewAnswer> empty_preview_slot() {
  auto slot = std::make_shared<StrokePreviewAnswer>();
  slot->finish_without_preview();
  return slot;
}

std::vector<std::uint8_t> coverage_to_rgba(const std::vector<std::uint8_t>& coverage) {
  std::vector<std::uint8_t> rgba(coverage.size() * 4);
  // Each coverage byte fills four output bytes: coverage[2] = 128 sets rgba[8] to rgba[11] to 128,
  // half-transparent white when premultiplied.
  for (std::size_t i = 0; i < coverage.size(); ++i)
    for (std::size_t c = 0; c < 4; ++c) rgba[4 * i + c] = coverage[i];
  return rgba;
}

StrokePreviewWorker::StrokePreviewWorker(ui::TextureRegistry& textures, ui::Waker* waker,
                                         ui::RepaintRequests* repaints, StrokePreviewRender render)
    : textures_(textures), waker_(waker), repaints_(repaints), render_(std::move(render)) {
  if (!render_)
    render_ = [](const application::BrushPreviewRequest& request) {
      return application::render_brush_preview(request, nullptr);
    };
}

StrokePreviewWorker::~StrokePreviewWorker() {
  // The last sender gone ends the worker's loop; it is waited for, so no
  // render runs once the plugin libraries are unloaded.
  sender_.reset();
  if (thread_.joinable()) thread_.join();
  // Only after the join, since the worker may add names until its loop ends.
  bury();
}

void StrokePreviewWorker::bury() {
  std::vector<std::string> names;
  {
    std::lock_guard lock(graveyard_->mutex);
    // The swap keeps the lock short; the registry is called without it.
    names.swap(graveyard_->names);
  }
  for (const std::string& name : names) textures_.release(name);
}

void StrokePreviewWorker::start() {
  // Set before anything can fail, so a thread that did not start is not tried again on each
  // request.
  started_ = true;
  auto [sender, receiver] = make_channel<StrokePreviewMessage>(stroke_preview_queue);
  auto started = platform::start_sized_thread(
      stroke_preview_stack_bytes,
      [messages = std::move(receiver), render = render_, waker = waker_]() mutable {
        run_worker(std::move(messages), render, waker);
      });
  // No worker: every request gets a finished empty slot.
  if (!started.ok()) return;
  thread_ = std::move(started).value();
  sender_.emplace(std::move(sender));
}

// Starts the worker on first use. A null result means the queue was full and the caller should ask
// again, while a finished empty slot means no picture will come.
std::shared_ptr<StrokePreviewAnswer> StrokePreviewWorker::send(application::BrushPreviewRequest request) {
  if (!started_) start();
  if (!sender_) return empty_preview_slot();
  auto slot = std::make_shared<StrokePreviewAnswer>();
  switch (sender_->try_send(StrokePreviewMessage{std::move(request), slot})) {
    case SendStatus::sent:
      return slot;
    case SendStatus::full:
      // Nothing else may cause another frame, so one is asked for after 32 ms to repeat the
      // request.
      if (repaints_ != nullptr) repaints_->request_repaint_after(ui::Milliseconds(32));
      return nullptr;
    case SendStatus::disconnected:
      break;
  }
  return empty_preview_slot();
}

std::shared_ptr<StrokePreviewSlot> StrokePreviewWorker::request(App& app, const StrokePreviewSource& source) {
  application::PreviewSelector selector;
  // The kind is carried over by its numeric value, so both enumerations must agree value for
  // value.
  selector.kind = static_cast<application::PreviewSelector::Kind>(source.kind);
  selector.tool_id = source.tool;
  selector.preset_id = source.preset;
  // Resolved here on the calling thread, so the worker gets a finished request and does not read
  // the session.
  auto built = application::resolve_brush_preview_request(app.session(), selector);
  if (!built.ok()) return empty_preview_slot();
  return send(std::move(built).value());
}

std::optional<ui::TextureInfo> StrokePreviewWorker::poll(StrokePreviewSlot& slot, bool may_upload) {
  // Done before the slot is looked at, so waiting names are freed even when this slot has no
  // texture.
  bury();
  auto* answer = dynamic_cast<StrokePreviewAnswer*>(&slot);
  if (answer == nullptr) return std::nullopt;
  return answer->poll(textures_, may_upload, graveyard_);
}

}  // namespace tavelu::desktop
