#pragma once
// Glyphs for the characters frames drew before the atlas had them, baked
// on a thread of their own ("tavelu-glyphs") so that the window keeps
// drawing and answering meanwhile: each character from the first face of
// its text font that has it, else from the face the system offers for it
// (fontconfig), opened only then. The thread wakes the windows when a
// batch is ready; the GUI thread takes it and puts it into the atlas
// between frames (`FontSet::reserve`, `FontSet::place`). The faces found
// are remembered, so an atlas built later bakes those characters with the
// rest.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <span>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sized_thread.h"
#include "ui/fonts/font_set.h"
#include "ui/frame_clock.h"

namespace tavelu::windowing {

class GlyphBaker {
 public:
  // How a batch is made: `find_faces` answers the system's fallback faces
  // for characters, regular or bold (fontconfig by default), and `open`
  // opens font files (mapped by default).
  struct Services {
    std::function<std::vector<std::optional<ui::FontFile>>(std::span<const unsigned int>, bool)> find_faces;
    ui::FontFileOpener open;
  };
  explicit GlyphBaker(ui::Waker& waker, Services services = {});
  // Stops the thread: a batch under way is finished, the rest dropped.
  ~GlyphBaker();
  GlyphBaker(const GlyphBaker&) = delete;
  GlyphBaker& operator=(const GlyphBaker&) = delete;

  // Bakes `codepoints` for every text font of `plans` (the font set named
  // `generation`); characters asked for together are baked together.
  void request(std::uint64_t generation, std::vector<ui::TextFontPlan> plans, std::vector<unsigned int> codepoints);
  // The batches done since the last take, in the order asked.
  std::vector<ui::GlyphBatch> take_finished();
  // The fallback faces found so far for `characters`, grouped by face.
  std::vector<ui::FallbackFace> fallback_faces(const ui::CodePointSet& characters) const;

  // For tests: while held, requests wait; `wait_until_idle` returns once
  // every request is done (false after `limit`, or at once while held with
  // requests waiting).
  void hold(bool held);
  bool wait_until_idle(std::chrono::milliseconds limit);

 private:
  struct Job {
    std::uint64_t generation = 0;
    std::vector<ui::TextFontPlan> plans;
    std::vector<unsigned int> codepoints;
  };
  struct Found {
    std::optional<ui::FontFile> regular;
    std::optional<ui::FontFile> bold;
    bool known = false;
  };
  void run();
  ui::GlyphBatch bake(const Job& job);

  ui::Waker& waker_;
  Services services_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::vector<ui::GlyphBatch> finished_;
  // The system's fallback face of each character asked for that no text
  // font's face has.
  std::map<unsigned int, Found> fallbacks_;
  bool busy_ = false;
  bool held_ = false;
  bool stopping_ = false;
  platform::SizedThread thread_;
};

}  // namespace tavelu::windowing
