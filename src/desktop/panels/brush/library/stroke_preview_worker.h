#pragma once
// Stroke previews rendered off the GUI thread: one worker per App fed
// through a bounded queue of 8 requests; each request answers in a slot of
// its own, which the GUI thread only try-locks and turns into a texture.
// The worker's thread is joined when the worker goes, so it never renders
// through a plugin library the registry has already unloaded.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "application/brush/brush_preview.h"
#include "common/channel.h"
#include "common/result.h"
#include "desktop/panels/brush/brush_preview.h"
#include "platform/sized_thread.h"
#include "ui/frame_clock.h"
#include "ui/texture_registry.h"

namespace tavelu::desktop {

inline constexpr std::size_t stroke_preview_queue = 8;
// The worker's stack: a stroke's rendering needs little of it.
inline constexpr std::size_t stroke_preview_stack_bytes = std::size_t{2} << 20;
inline constexpr std::string_view stroke_preview_texture = "brush-stroke-preview";

// Textures of answers that went on the worker's thread, freed by the GUI
// thread at its next poll.
struct StrokePreviewGraveyard {
  std::mutex mutex;
  std::vector<std::string> names;
};

// One answer: pending (both cells empty), an image waiting for its upload,
// shown (a texture), or finished without a picture.
class StrokePreviewAnswer final : public StrokePreviewSlot {
 public:
  StrokePreviewAnswer() = default;
  ~StrokePreviewAnswer() override;
  StrokePreviewAnswer(const StrokePreviewAnswer&) = delete;
  StrokePreviewAnswer& operator=(const StrokePreviewAnswer&) = delete;

  enum class State : std::uint8_t { pending, texture, no_preview };
  State state() const { return state_.load(); }
  void finish_without_preview() { state_.store(State::no_preview); }
  // The worker's picture, premultiplied RGBA of 192 × 48.
  void put_image(std::vector<std::uint8_t> rgba);
  // The GUI thread: the texture once there is one; uploads with `may_upload`.
  std::optional<ui::TextureInfo> poll(ui::TextureRegistry& textures, bool may_upload,
                                      const std::shared_ptr<StrokePreviewGraveyard>& graveyard);
  bool image_waiting();

 private:
  std::atomic<State> state_{State::pending};
  std::mutex image_mutex_;
  std::optional<std::vector<std::uint8_t>> image_;
  // Each answer has its own texture, freed with it on the GUI thread.
  ui::TextureRegistry* textures_ = nullptr;
  std::shared_ptr<StrokePreviewGraveyard> graveyard_;
  std::thread::id gui_thread_;
  std::string texture_name_;
  ui::TextureInfo texture_;
};

std::shared_ptr<StrokePreviewAnswer> empty_preview_slot();

// White with the coverage as alpha, premultiplied: (v, v, v, v).
std::vector<std::uint8_t> coverage_to_rgba(const std::vector<std::uint8_t>& coverage);

using StrokePreviewRender = std::function<Result<application::BrushPreview>(const application::BrushPreviewRequest&)>;

struct StrokePreviewMessage {
  application::BrushPreviewRequest request;
  std::weak_ptr<StrokePreviewAnswer> slot;
};

class StrokePreviewWorker final : public StrokePreviews {
 public:
  // `render` is the painting library's by default; `waker` tells the GUI
  // thread an answer came (any thread); `repaints` asks for the frame that
  // retries a refused request.
  StrokePreviewWorker(ui::TextureRegistry& textures, ui::Waker* waker, ui::RepaintRequests* repaints,
                      StrokePreviewRender render = {});
  ~StrokePreviewWorker() override;
  StrokePreviewWorker(const StrokePreviewWorker&) = delete;
  StrokePreviewWorker& operator=(const StrokePreviewWorker&) = delete;

  std::shared_ptr<StrokePreviewSlot> request(App& app, const StrokePreviewSource& source) override;
  std::optional<ui::TextureInfo> poll(StrokePreviewSlot& slot, bool may_upload) override;
  const ui::TextureRegistry& textures() const override { return textures_; }

  // The request already built; what request() does after building it.
  std::shared_ptr<StrokePreviewAnswer> send(application::BrushPreviewRequest request);

 private:
  void start();
  void bury();

  ui::TextureRegistry& textures_;
  ui::Waker* waker_;
  ui::RepaintRequests* repaints_;
  StrokePreviewRender render_;
  std::shared_ptr<StrokePreviewGraveyard> graveyard_ = std::make_shared<StrokePreviewGraveyard>();
  std::optional<Sender<StrokePreviewMessage>> sender_;
  platform::SizedThread thread_;
  bool started_ = false;
};

}  // namespace tavelu::desktop
