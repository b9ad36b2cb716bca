// Selection by colour: the magic wand from a seed, grow and similar.
#include <algorithm>
#include <array>
#include <vector>

#include "entries.h"
#include "detail/pixel_rules.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

using namespace detail;

namespace {

// Fully transparent pixels of any colour are one colour.
inline uint32_t normalized(uint32_t p) { return alpha_of(p) == 0 ? 0 : p; }

// Channel shifts in split order: red, green, blue, alpha.
constexpr std::array<int, 4> kShifts{16, 8, 0, 24};

// Without early exits, so a pass over a row vectorises.
inline bool matches(uint32_t p, uint32_t q, uint32_t tolerance) {
  // The largest channel difference decides, not a sum: differences of 8 in red and 11 in alpha
  // fail a tolerance of 10 because of the 11.
  uint32_t widest = 0;
  for (int shift : kShifts) {
    const uint32_t a = channel_of(p, shift), b = channel_of(q, shift);
    widest = std::max(widest, a > b ? a - b : b - a);
  }
  return widest <= tolerance;
}

// The distinct colours of the selected pixels and the test whether a colour
// lies within the tolerance of one of them.
class ColorSet {
 public:
  // Sorts and removes duplicates, then, for a nonzero tolerance and at least two colours,
  // rearranges the vector into an implicit k-d tree without node objects. With tolerance 0 the
  // sorted order must stay, as similar() searches it by bisection.
  ColorSet(std::vector<uint32_t> colors, uint32_t tolerance) : colors_(std::move(colors)), tolerance_(tolerance) {
    std::sort(colors_.begin(), colors_.end());
    colors_.erase(std::unique(colors_.begin(), colors_.end()), colors_.end());
    if (tolerance_ == 0 || colors_.size() < 2) return;
    low_.fill(255);
    high_.fill(0);
    for (uint32_t c : colors_)
      for (size_t k = 0; k < 4; ++k) {
        low_[k] = std::min(low_[k], channel_of(c, kShifts[k]));
        high_[k] = std::max(high_[k], channel_of(c, kShifts[k]));
      }
    // Only channels that differ become split axes. At least two distinct colours are left here, so
    // axes_ is never empty and the modulo by its size is valid.
    for (size_t k = 0; k < 4; ++k)
      if (low_[k] != high_[k]) axes_.push_back(kShifts[k]);
    arrange(0, colors_.size(), 0);
  }

  // Expects a colour already passed through normalized(), like those in the set. Verdicts are
  // remembered in cache_, so the method changes state and one object must not be shared between
  // threads unguarded.
  bool similar(uint32_t e) {
    if (tolerance_ == 0) return std::binary_search(colors_.begin(), colors_.end(), e);
    if (colors_.size() == 1) return matches(colors_[0], e, tolerance_);
    // The product wraps at 32 bits and the shift keeps its top 12, giving a slot from 0 to 4095.
    // Colliding colours overwrite each other, which is why the full colour is compared.
    Entry& entry = cache_[(e * 2654435769u) >> 20];
    if (entry.state != 0 && entry.color == e) return entry.state == 2;
    Box box;
    for (size_t k = 0; k < 4; ++k) {
      box.low[k] = low_[k];
      box.high[k] = high_[k];
    }
    const bool verdict = search(0, colors_.size(), 0, box, e);
    entry = Entry{e, static_cast<uint8_t>(verdict ? 2 : 1)};
    return verdict;
  }

 private:
  struct Box {
    std::array<uint32_t, 4> low;  // indexed by the kShifts position
    std::array<uint32_t, 4> high;
  };
  struct Entry {
    uint32_t color = 0;
    uint8_t state = 0;  // 0 empty, 1 not similar, 2 similar
  };

  // Maps a channel shift back to its position in kShifts, which is how the box arrays are indexed;
  // shift 8 gives 1.
  static size_t slot_of(int shift) {
    for (size_t k = 0; k < 4; ++k)
      if (kShifts[k] == shift) return k;
    return 0;
  }

  // Puts the median along this depth's axis at mid, with smaller or equal colours before it and
  // larger or equal ones after. The recursion in search() must use the same mid and axis, or it
  // would prune the wrong halves.
  void arrange(size_t begin, size_t end, size_t depth) {
    if (end - begin < 2) return;
    const size_t mid = begin + (end - begin) / 2;
    const int shift = axes_[depth % axes_.size()];
    std::nth_element(colors_.begin() + static_cast<std::ptrdiff_t>(begin),
                     colors_.begin() + static_cast<std::ptrdiff_t>(mid),
                     colors_.begin() + static_cast<std::ptrdiff_t>(end),
                     [shift](uint32_t a, uint32_t b) { return channel_of(a, shift) < channel_of(b, shift); });
    arrange(begin, mid, depth + 1);
    arrange(mid + 1, end, depth + 1);
  }

  // Looks for a colour within tolerance in [begin, end), where box encloses all colours of that
  // range. The box allows whole ranges to be rejected or accepted without visiting them.
  bool search(size_t begin, size_t end, size_t depth, const Box& box, uint32_t e) const {
    if (begin >= end) return false;
    bool inside = true;
    for (size_t k = 0; k < 4; ++k) {
      const uint32_t ec = channel_of(e, kShifts[k]);
      // The accepted interval is clamped to the channel range: ec = 5 with tolerance 10 gives 0 to
      // 15 instead of wrapping below zero.
      const uint32_t lo = ec > tolerance_ ? ec - tolerance_ : 0;
      const uint32_t hi = std::min<uint32_t>(ec + tolerance_, 255);
      if (box.high[k] < lo || box.low[k] > hi) return false;
      if (box.low[k] < lo || box.high[k] > hi) inside = false;
    }
    // The range is not empty and its whole box lies within tolerance, so whichever colours it
    // holds must match.
    if (inside) return true;
    const size_t mid = begin + (end - begin) / 2;
    if (matches(colors_[mid], e, tolerance_)) return true;
    if (end - begin == 1) return false;
    const int shift = axes_[depth % axes_.size()];
    const size_t k = slot_of(shift);
    const uint32_t v = channel_of(colors_[mid], shift);
    Box left = box, right = box;
    // Colours equal to the median may sit on either side, so both halves keep v as an inclusive
    // bound.
    left.high[k] = v;
    right.low[k] = v;
    // The half on e's side of the split is tried first, as a match there ends the search sooner;
    // the other is still searched if that fails.
    if (channel_of(e, shift) < v)
      return search(begin, mid, depth + 1, left, e) || search(mid + 1, end, depth + 1, right, e);
    return search(mid + 1, end, depth + 1, right, e) || search(begin, mid, depth + 1, left, e);
  }

  std::vector<uint32_t> colors_;
  uint32_t tolerance_;
  std::array<uint32_t, 4> low_{};
  std::array<uint32_t, 4> high_{};
  std::vector<int> axes_;
  std::array<Entry, 4096> cache_{};
};

// A filled stretch of one row, with both left and right included.
struct Run {
  uint32_t row, left, right;
};

// 4-connected scanline fill of the pixels not yet 255 that pass `accept`,
// from (x, y); filled pixels become 255 in out.
template <class Accept>
void flood_fill(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint8_t* out, Accept&& accept,
                std::vector<Run>& stack) {
  // The value 255 in out also serves as the visited mark, so a pixel is filled at most once and
  // the fill terminates.
  auto open = [&](uint32_t c, uint32_t r) { return out[uint64_t{r} * width + c] != 255 && accept(c, r); };
  auto fill_run = [&](uint32_t c, uint32_t r) {
    uint32_t left = c, right = c;
    while (left > 0 && open(left - 1, r)) --left;
    while (right + 1 < width && open(right + 1, r)) ++right;
    // The run is marked before it is pushed, so no later scan can queue the same pixels again.
    std::fill(out + uint64_t{r} * width + left, out + uint64_t{r} * width + right + 1, uint8_t{255});
    stack.push_back(Run{r, left, right});
    return right;
  };
  // A start that is already filled or not accepted leaves out and the stack unchanged.
  if (!open(x, y)) return;
  fill_run(x, y);
  while (!stack.empty()) {
    const Run run = stack.back();
    stack.pop_back();
    for (int step : {-1, 1}) {
      if ((step < 0 && run.row == 0) || (step > 0 && run.row + 1 >= height)) continue;
      const uint32_t r = step < 0 ? run.row - 1 : run.row + 1;
      // After a fill, c jumps to the new run's right end; the pixel beyond it was just found
      // closed or lies outside the row, so the increment can skip it.
      for (uint32_t c = run.left; c <= run.right; ++c)
        if (open(c, r)) c = fill_run(c, r);
    }
  }
}

}  // namespace

// Seed selection starts from one pixel's colour, while grow and similar start from the colours
// under the current selection. Returning 1 happens before out is written in every branch.
uint32_t select_color(const ColorSelectionOptions* options, const RasterView* source, const MaskView* current,
                      uint8_t* out, uint64_t out_len) {
  if (options == nullptr || source == nullptr || current == nullptr || out == nullptr) return 1;
  if (!valid_canvas_raster(*source)) return 1;
  const uint32_t width = source->width, height = source->height;
  if (!valid_dense_out(out, out_len, width, height) || !optional_mask_of(*current, width, height)) return 1;
  if (options->kind > TAVELU_COLOR_SELECT_SIMILAR || options->mode > TAVELU_SELECTION_INTERSECT ||
      options->contiguous > 1 || options->tolerance > 255)
    return 1;
  const Range written = bytes_at(out, out_len);
  if (!apart(written, pixel_range(*source)) || !apart(written, mask_range(*current)) ||
      !apart(written, record(options)) || !apart(written, record(source)) ||
      !apart(written, record(current)))
    return 1;
  const uint32_t* src = pixels(*source);
  auto pixel = [&](uint32_t c, uint32_t r) { return normalized(src[uint64_t{r} * source->stride + c]); };
  // Reads current->data without a null check, so callers must first know that the mask is present.
  auto selected = [&](uint32_t c, uint32_t r) { return current->data[uint64_t{r} * current->stride + c]; };
  const uint32_t tolerance = options->tolerance;
  std::vector<Run> stack;

  if (options->kind == TAVELU_COLOR_SELECT_SEED) {
    if (options->x >= width || options->y >= height) return 1;
    const uint32_t seed = pixel(options->x, options->y);
    // Every matching pixel is marked first, in one pass the compiler can
    // vectorise; the contiguous fill then only follows the marks (1) and
    // turns the reached ones to 255.
    const uint8_t mark = options->contiguous != 0 ? 1 : 255;
    for (uint32_t r = 0; r < height; ++r) {
      const uint32_t* line = src + uint64_t{r} * source->stride;
      uint8_t* o = out + uint64_t{r} * width;
      for (uint32_t c = 0; c < width; ++c) o[c] = matches(normalized(line[c]), seed, tolerance) ? mark : 0;
    }
    if (options->contiguous != 0) {
      auto marked = [&](uint32_t c, uint32_t r) { return out[uint64_t{r} * width + c] == 1; };
      // The seed matches itself and so carries mark 1, which lets the fill start at any tolerance.
      flood_fill(options->x, options->y, width, height, out, marked, stack);
      // Marks still at 1 matched in colour but were not reached from the seed; they must go before
      // the coverage is combined.
      for (uint64_t i = 0; i < out_len; ++i) out[i] = out[i] == 255 ? 255 : 0;
    }
    // Replacing keeps the new coverage as it is.
    if (options->mode == TAVELU_SELECTION_REPLACE) return 0;
    for (uint32_t r = 0; r < height; ++r)
      for (uint32_t c = 0; c < width; ++c) {
        uint8_t& o = out[uint64_t{r} * width + c];
        o = combine_selection(options->mode, o, current->data == nullptr ? 0 : selected(c, r));
      }
    return 0;
  }

  // Grow and similar only extend an existing selection, so the sole mode accepted is add and a
  // mask is required.
  if (options->mode != TAVELU_SELECTION_ADD || empty_mask(*current)) return 1;
  bool any_selected = false, any_unselected = false;
  for (uint32_t r = 0; r < height; ++r)
    for (uint32_t c = 0; c < width; ++c) (selected(c, r) != 0 ? any_selected : any_unselected) = true;
  if (!any_selected) return 1;
  // With every pixel at least partly selected there is nothing to add; the rows are copied one by
  // one to drop the mask's stride.
  if (!any_unselected) {
    for (uint32_t r = 0; r < height; ++r)
      std::copy(current->data + uint64_t{r} * current->stride,
                current->data + uint64_t{r} * current->stride + width, out + uint64_t{r} * width);
    return 0;
  }
  // Any nonzero coverage contributes its colour, so a pixel selected at 1 counts as much as one at
  // 255.
  std::vector<uint32_t> colors;
  for (uint32_t r = 0; r < height; ++r)
    for (uint32_t c = 0; c < width; ++c)
      if (selected(c, r) != 0) colors.push_back(pixel(c, r));
  ColorSet set(std::move(colors), tolerance);
  auto similar = [&](uint32_t c, uint32_t r) { return set.similar(pixel(c, r)); };
  std::fill(out, out + out_len, uint8_t{0});
  for (uint32_t r = 0; r < height; ++r)
    for (uint32_t c = 0; c < width; ++c) {
      uint8_t& o = out[uint64_t{r} * width + c];
      if (options->kind == TAVELU_COLOR_SELECT_GROW) {
        // A selected pixel's own colour is in the set, so the fill always starts, and it spreads
        // through similar neighbours whether selected or not. The test for 0 skips pixels an
        // earlier fill reached; the shared stack is empty again after each fill.
        if (selected(c, r) != 0 && o == 0) flood_fill(c, r, width, height, out, similar, stack);
      } else if (similar(c, r)) {
        o = 255;
      }
    }
  // Runs last because the passes above wrote 255 over selected pixels too: one that had coverage
  // 128 gets its 128 back, and only newly added pixels stay at 255.
  for (uint32_t r = 0; r < height; ++r)
    for (uint32_t c = 0; c < width; ++c)
      if (const uint8_t s = selected(c, r); s != 0) out[uint64_t{r} * width + c] = s;
  return 0;
}

}  // namespace tavelu::painting
