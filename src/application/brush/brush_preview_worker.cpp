/*
 * Renders stroke pictures on one background thread, fed through a bounded channel. The first
 * request starts the thread, a finished image is stored in its card under the card's lock, and the
 * interface is then asked to redraw.
 */
#include "application/brush/brush_preview_worker.h"

#include <utility>

#include "platform/process.h"

namespace tavelu::application {

BrushPreviewWorker::~BrushPreviewWorker() {
  // Closing the sender is what ends run; joining first would wait forever on a receive that never
  // reports a disconnect.
  sender_.reset();
  if (thread_.joinable()) thread_.join();
}

bool BrushPreviewWorker::request(BrushPreviewRequest request, std::weak_ptr<StrokeCard> card,
                                 std::shared_ptr<PreviewRedraw> gui) {
  if (!sender_) {
    auto [sender, receiver] = make_channel<Message>(preview_queue_capacity);
    sender_.emplace(std::move(sender));
    thread_ = std::thread(run, std::move(receiver));
  }
  // gui is copied, not moved, because the full-queue path below still needs it.
  Message message{std::move(request), std::move(card), gui};
  if (sender_->try_send(std::move(message)) == SendStatus::sent) return true;
  if (gui) gui->request_redraw(preview_retry_delay);
  return false;
}

void BrushPreviewWorker::run(Receiver<Message> messages) {
  platform::name_current_thread(preview_thread_name);
  for (;;) {
    std::optional<Message> message;
    if (messages.receive(message) == ReceiveStatus::disconnected) return;
    const std::shared_ptr<StrokeCard> card = message->card.lock();
    if (card == nullptr) continue;
    auto preview = render_brush_preview(message->request, nullptr);
    if (preview.ok()) {
      std::vector<std::uint32_t> image(preview->coverage.size());
      // A coverage of 0x80 becomes 0x80808080.
      for (std::size_t i = 0; i < image.size(); ++i) image[i] = 0x01010101u * preview->coverage[i];
      // The lock is taken only after rendering, so whoever draws the card waits for no more than a
      // move.
      std::lock_guard lock(card->lock);
      card->image = std::move(image);
    }
    if (message->gui) message->gui->request_redraw(std::chrono::milliseconds(0));
  }
}

}  // namespace tavelu::application
