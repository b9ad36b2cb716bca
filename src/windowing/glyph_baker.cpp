/*
 * Rasterises requested characters into glyph batches on a worker thread, so the caller need not
 * wait for font files or system font searches. `request` queues a job, `run` bakes it with the
 * mutex released, and the batch waits in `finished_` until `take_finished` collects it after a
 * wake. Faces found for characters the planned fonts lack stay in `fallbacks_` across batches, and
 * `fallback_faces` reports them. One mutex guards the queues, flags and fallbacks. The condition
 * variable serves both the worker and `wait_until_idle`, hence `notify_all`.
 */
#include "windowing/glyph_baker.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>
#include <utility>

#include "common/utf8.h"
#include "platform/process.h"
#include "ui/fonts/glyph_raster.h"
#include "windowing/system_fonts.h"

namespace tavelu::windowing {

namespace {

// Rasterising and fontconfig's searches need little of it.
constexpr std::size_t baker_stack_bytes = std::size_t{1} << 20;

// The faces of one batch, each file opened once and let go with the batch.
class OpenFaces {
 public:
  explicit OpenFaces(const ui::FontFileOpener& open) : open_(open) {}
  // Returns null when the file or face cannot be opened, and remembers that as an empty optional,
  // so the same face is not tried again in this batch. Pointers stay valid while more faces are
  // added, since map nodes do not move.
  const ui::FontFace* face(const ui::FontFile& file) {
    const auto key = std::make_pair(file.path, file.face);
    if (const auto found = faces_.find(key); found != faces_.end()) return found->second ? &*found->second : nullptr;
    std::shared_ptr<const ui::FontBytes>& bytes = files_[file.path];
    if (bytes == nullptr) bytes = open_(file.path);
    std::optional<ui::FontFace> face = bytes ? ui::FontFace::open(bytes->bytes(), file.face) : std::nullopt;
    auto& kept = faces_[key];
    kept = std::move(face);
    return kept ? &*kept : nullptr;
  }

 private:
  const ui::FontFileOpener& open_;
  // Declared before `faces_` and so destroyed after it: the bytes outlast the faces opened on
  // them. Keyed by path alone, so several faces of one collection share one mapping.
  std::map<std::filesystem::path, std::shared_ptr<const ui::FontBytes>> files_;
  std::map<std::pair<std::filesystem::path, std::uint32_t>, std::optional<ui::FontFace>> faces_;
};

}  // namespace

// Missing services are filled in before the thread starts, because `bake` calls them without a
// check.
GlyphBaker::GlyphBaker(ui::Waker& waker, Services services) : waker_(waker), services_(std::move(services)) {
  if (!services_.find_faces) services_.find_faces = find_faces_for;
  if (!services_.open) services_.open = mapped_font_files();
  // Without the thread the glyphs are baked where they are asked for.
  if (auto started = platform::start_sized_thread(baker_stack_bytes, [this] { run(); }); started.ok())
    thread_ = std::move(started).value();
}

// Jobs still queued are dropped, but a bake under way runs to its end and still calls the waker,
// which must therefore outlive this object.
GlyphBaker::~GlyphBaker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void GlyphBaker::request(std::uint64_t generation, std::vector<ui::TextFontPlan> plans,
                         std::vector<unsigned int> codepoints) {
  if (codepoints.empty()) return;
  Job job{generation, std::move(plans), std::move(codepoints)};
  if (!thread_.joinable()) {
    ui::GlyphBatch batch = bake(job);
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(batch));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

// Leaves `finished_` empty, so each batch is handed out once; its `generation` tells which request
// it answers.
std::vector<ui::GlyphBatch> GlyphBaker::take_finished() {
  std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

// Groups characters by their pair of regular and bold faces: two characters found in the same pair
// give one entry whose text holds both. Characters beyond the set's size, or with no regular face,
// are left out.
std::vector<ui::FallbackFace> GlyphBaker::fallback_faces(const ui::CodePointSet& characters) const {
  std::vector<ui::FallbackFace> faces;
  std::lock_guard lock(mutex_);
  for (const auto& entry : fallbacks_) {
    const unsigned int c = entry.first;
    const auto& found = entry.second;
    if (c >= characters.size() || !characters[c] || !found.regular) continue;
    auto face = std::find_if(faces.begin(), faces.end(), [&](const ui::FallbackFace& f) {
      return f.regular == *found.regular && f.bold == found.bold;
    });
    if (face == faces.end()) face = faces.insert(faces.end(), ui::FallbackFace{*found.regular, found.bold, {}});
    append_utf8(face->text, c);
  }
  return faces;
}

// Holding does not interrupt a bake under way, and requests still queue up meanwhile.
void GlyphBaker::hold(bool held) {
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  changed_.notify_all();
}

// True means the queue is empty and nothing is being baked; finished batches may still be waiting
// to be taken.
bool GlyphBaker::wait_until_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // Held, it does nothing until let go: nothing to wait for.
  if (held_ && !busy_) return jobs_.empty();
  return changed_.wait_for(lock, limit, [this] { return jobs_.empty() && !busy_; });
}

void GlyphBaker::run() {
  platform::name_current_thread("tavelu-glyphs");
  std::unique_lock lock(mutex_);
  for (;;) {
    // `stopping_` is tested apart from `held_`, or destroying a held baker would wait forever.
    changed_.wait(lock, [this] { return stopping_ || (!held_ && !jobs_.empty()); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // What else was asked for the same fonts is baked with it.
    while (!jobs_.empty() && jobs_.front().generation == job.generation &&
           jobs_.front().plans.size() == job.plans.size()) {
      // Only jobs at the front are merged, so order is kept: generations 3, 3, 4 with equal plan
      // counts give one batch for 3, then one for 4. `bake` removes repeated characters.
      job.codepoints.insert(job.codepoints.end(), jobs_.front().codepoints.begin(), jobs_.front().codepoints.end());
      jobs_.pop_front();
    }
    // Set under the same lock that emptied the queue, so `wait_until_idle` cannot see an empty
    // queue before the bake is counted.
    busy_ = true;
    lock.unlock();
    // The lock must be released here, since `bake` takes the same mutex itself.
    ui::GlyphBatch batch = bake(job);
    lock.lock();
    busy_ = false;
    finished_.push_back(std::move(batch));
    lock.unlock();
    changed_.notify_all();
    waker_.wake();
    lock.lock();
  }
}

// Each plan works through its own copy of the characters: the first planned face that has a glyph
// takes it, and the rest go to the system's fallback faces. `batch.codepoints` keeps each
// requested character, sorted and once, even if no face has it: {66, 65, 66} becomes {65, 66}.
ui::GlyphBatch GlyphBaker::bake(const Job& job) {
  ui::GlyphBatch batch;
  batch.generation = job.generation;
  batch.codepoints = job.codepoints;
  std::sort(batch.codepoints.begin(), batch.codepoints.end());
  batch.codepoints.erase(std::unique(batch.codepoints.begin(), batch.codepoints.end()), batch.codepoints.end());
  // `fonts[i]` belongs to `plans[i]`, and stays empty when nothing was rasterised for it.
  batch.fonts.resize(job.plans.size());
  OpenFaces faces(services_.open);
  for (std::size_t i = 0; i < job.plans.size(); ++i) {
    const ui::TextFontPlan& plan = job.plans[i];
    std::vector<unsigned int> left = batch.codepoints;
    for (const ui::PlannedFace& planned : plan.faces) {
      if (left.empty()) break;
      const ui::FontFace* face = faces.face(planned.file);
      if (face == nullptr) continue;
      std::vector<unsigned int> taken;
      std::erase_if(left, [&](unsigned int c) {
        if (!face->has_glyph(c)) return false;
        taken.push_back(c);
        return true;
      });
      std::vector<ui::RasterGlyph> glyphs = face->rasterise(planned.pixel_height, planned.oversample_h, 1, taken);
      std::move(glyphs.begin(), glyphs.end(), std::back_inserter(batch.fonts[i]));
    }
    if (left.empty()) continue;
    // The system's face for what the fonts' own faces lack, found once per
    // character and weight.
    std::vector<unsigned int> unknown;
    {
      std::lock_guard lock(mutex_);
      // Indexing adds an entry without faces for a new character; `fallback_faces` skips it until
      // the search has filled it in.
      for (const unsigned int c : left)
        if (!fallbacks_[c].known) unknown.push_back(c);
    }
    if (!unknown.empty()) {
      // Both weights at once: an atlas built later bakes the character in
      // the text fonts of either.
      const std::vector<std::optional<ui::FontFile>> regular = services_.find_faces(unknown, false);
      const std::vector<std::optional<ui::FontFile>> bold = services_.find_faces(unknown, true);
      std::lock_guard lock(mutex_);
      for (std::size_t k = 0; k < unknown.size(); ++k) {
        // Answers are matched to characters by position, and a missing one means no face. `known`
        // is set even then, so a character no font has is not searched for again.
        Found& found = fallbacks_[unknown[k]];
        found.regular = k < regular.size() ? regular[k] : std::nullopt;
        found.bold = k < bold.size() ? bold[k] : std::nullopt;
        found.known = true;
      }
    }
    std::map<ui::FontFile, std::vector<unsigned int>, bool (*)(const ui::FontFile&, const ui::FontFile&)> by_face(
        [](const ui::FontFile& a, const ui::FontFile& b) {
          return std::tie(a.path, a.face) < std::tie(b.path, b.face);
        });
    {
      std::lock_guard lock(mutex_);
      for (const unsigned int c : left) {
        const Found& found = fallbacks_[c];
        // A bold plan falls back to the regular face, but a regular plan does not borrow the bold
        // one; a character left with neither gets no glyph.
        const std::optional<ui::FontFile>& file = plan.bold && found.bold ? found.bold : found.regular;
        if (file) by_face[*file].push_back(c);
      }
    }
    for (const auto& [file, characters] : by_face) {
      const ui::FontFace* face = faces.face(file);
      if (face == nullptr) continue;
      // `rasterise` takes a pixel height, so the em size is divided by the em's share of it: 16 em
      // pixels at a share of 0.8 need a height of 20.
      std::vector<ui::RasterGlyph> glyphs = face->rasterise(plan.em_pixels / face->em_share(), 1, 1, characters);
      std::move(glyphs.begin(), glyphs.end(), std::back_inserter(batch.fonts[i]));
    }
  }
  return batch;
}

}  // namespace tavelu::windowing
