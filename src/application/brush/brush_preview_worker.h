#pragma once
// The brush panel's stroke cards get their pictures from a worker thread, so
// drawing the panel never waits for a render. Requests wait in a queue of 8;
// a card is held weakly, so one the panel discarded is never rendered.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "application/brush/brush_preview.h"
#include "common/channel.h"

namespace tavelu::application {

inline constexpr std::size_t preview_queue_capacity = 8;
// How soon the panel asks again for a card whose request found the queue full.
inline constexpr std::chrono::milliseconds preview_retry_delay{32};
// Within the 15 bytes Linux keeps of a thread's name.
inline constexpr std::string_view preview_thread_name = "tavelu-brush-pv";

// One card's picture: preview_width x preview_height pixels, each coverage
// byte repeated in all four bytes; empty until a render succeeded.
struct StrokeCard {
  std::mutex lock;
  std::vector<std::uint32_t> image;
};

// What the worker tells the user interface: draw again, after a delay.
class PreviewRedraw {
 public:
  virtual ~PreviewRedraw() = default;
  virtual void request_redraw(std::chrono::milliseconds after) = 0;
};

// The sending end lives with the panel; the thread starts on the first
// request. Destroying it lets the thread finish what is queued, then joins.
class BrushPreviewWorker {
 public:
  BrushPreviewWorker() = default;
  BrushPreviewWorker(const BrushPreviewWorker&) = delete;
  BrushPreviewWorker& operator=(const BrushPreviewWorker&) = delete;
  ~BrushPreviewWorker();

  // Queues the request for the card. With the queue full the request is
  // dropped and the interface asked to redraw after 32 ms, so the card asks
  // again; false then.
  bool request(BrushPreviewRequest request, std::weak_ptr<StrokeCard> card, std::shared_ptr<PreviewRedraw> gui);

 private:
  struct Message {
    BrushPreviewRequest request;
    std::weak_ptr<StrokeCard> card;
    std::shared_ptr<PreviewRedraw> gui;
  };
  static void run(Receiver<Message> messages);

  std::optional<Sender<Message>> sender_;
  std::thread thread_;
};

}  // namespace tavelu::application
