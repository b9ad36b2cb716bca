// Disk maxima in two parts.
//
// First a lower bound: the maxima over a few rectangles inscribed in the
// disk, with their corners on the circle. Each is a column pass and a row
// pass of running maxima (van Herk and Gil-Werman: a fixed number of
// comparisons a sample, whatever the length), so the bound costs the same
// at every radius.
//
// Then the exact part, which the rectangles leave out near the circle. The
// samples of one column at vertical distance k reach the output row across
// the disk's half-width at k. Walking a column outwards, every rise of its
// running maximum is a span of the output row with that value; spans no
// higher than the bound all along are dropped. A column is walked only
// where its largest value within the radius beats the bound somewhere in
// the span it could reach, which the rectangles make rare; the surviving
// spans are painted over the bound, largest value first.
#include "detail/disk_maximum.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavelu::painting::detail {

namespace {

// The sines of 0, 15, ..., 90 degrees, where the rectangles' corners meet the
// circle. They decide how much the exact part walks, never the result.
constexpr double kCornerSines[] = {0.0,
                                   0.25881904510252074,
                                   0.5,
                                   0.70710678118654752,
                                   0.86602540378443865,
                                   0.96592582628906829,
                                   1.0};
// The exact part tests the offsets up to 45 degrees and the rest apart.
constexpr double kBandSines[] = {0.70710678118654752, 1.0};

uint32_t integer_sqrt(uint32_t n) {
  uint32_t s = 0;
  while ((s + 1) * (s + 1) <= n) ++s;
  return s;
}

uint32_t rounded(double value) { return static_cast<uint32_t>(value + 0.5); }

// half[k]: the largest h with h^2 + k^2 <= r^2, for k = 0..r.
std::vector<uint32_t> disk_half_widths(uint32_t r) {
  std::vector<uint32_t> half(uint64_t{r} + 1);
  for (uint32_t k = 0; k <= r; ++k) half[k] = integer_sqrt(r * r - k * k);
  return half;
}

struct LineScratch {
  std::vector<uint8_t> padded, prefix, suffix;
};

// out[i] = the maximum of in[i - k .. i + k] within the line. The line is
// padded with k zeros at both ends (a zero never raises a maximum) and cut
// into blocks of 2k + 1, so every window is the end of one block and the
// start of the next.
void line_maximum(const uint8_t* in, uint32_t n, uint32_t k, uint8_t* out, LineScratch& s) {
  const uint64_t p = 2 * uint64_t{k} + 1, m = uint64_t{n} + 2 * uint64_t{k};
  s.padded.assign(m, 0);
  s.prefix.resize(m);
  s.suffix.resize(m);
  std::memcpy(s.padded.data() + k, in, n);
  for (uint64_t start = 0; start < m; start += p) {
    const uint64_t end = std::min(m, start + p);
    uint8_t run = 0;
    for (uint64_t i = start; i < end; ++i) s.prefix[i] = run = std::max(run, s.padded[i]);
    run = 0;
    for (uint64_t i = end; i-- > start;) s.suffix[i] = run = std::max(run, s.padded[i]);
  }
  const uint8_t* suffix = s.suffix.data();
  const uint8_t* prefix = s.prefix.data() + 2 * uint64_t{k};
  for (uint32_t i = 0; i < n; ++i) out[i] = std::max(suffix[i], prefix[i]);
}

// out = the maxima of in over the rows y - k .. y + k within the plane, a
// stripe of columns at a time: the block maxima of one stripe are the
// working memory. A window spans two blocks of 2k + 1 rows, or lies in one
// when the plane's edge cuts it: then it starts the block or ends the plane.
void column_maximum(const uint8_t* in, uint32_t w, uint32_t h, uint32_t k, uint8_t* out,
                    std::vector<uint8_t>& prefix, std::vector<uint8_t>& suffix) {
  constexpr uint32_t kStripe = 256;
  const uint64_t p = 2 * uint64_t{k} + 1;
  prefix.resize(uint64_t{h} * kStripe);
  suffix.resize(uint64_t{h} * kStripe);
  for (uint32_t x0 = 0; x0 < w; x0 += kStripe) {
    const uint32_t sw = std::min(kStripe, w - x0);
    const auto source = [&](uint64_t y) { return in + y * w + x0; };
    const auto before = [&](uint64_t y) { return prefix.data() + y * sw; };
    const auto after = [&](uint64_t y) { return suffix.data() + y * sw; };
    for (uint64_t start = 0; start < h; start += p) {
      const uint64_t end = std::min<uint64_t>(h, start + p);
      std::memcpy(before(start), source(start), sw);
      for (uint64_t y = start + 1; y < end; ++y) {
        const uint8_t* a = before(y - 1);
        const uint8_t* b = source(y);
        uint8_t* c = before(y);
        for (uint32_t x = 0; x < sw; ++x) c[x] = std::max(a[x], b[x]);
      }
      std::memcpy(after(end - 1), source(end - 1), sw);
      for (uint64_t y = end - 1; y-- > start;) {
        const uint8_t* a = after(y + 1);
        const uint8_t* b = source(y);
        uint8_t* c = after(y);
        for (uint32_t x = 0; x < sw; ++x) c[x] = std::max(a[x], b[x]);
      }
    }
    for (uint64_t y = 0; y < h; ++y) {
      const uint64_t lo = y > k ? y - k : 0, hi = std::min<uint64_t>(h - 1, y + k);
      uint8_t* c = out + y * w + x0;
      if (lo / p == hi / p) {
        std::memcpy(c, lo % p == 0 ? before(hi) : after(lo), sw);
        continue;
      }
      const uint8_t* a = after(lo);
      const uint8_t* b = before(hi);
      for (uint32_t x = 0; x < sw; ++x) c[x] = std::max(a[x], b[x]);
    }
  }
}

// Minima of one row over any span, from minima over power-of-two lengths.
class RowMinima {
 public:
  RowMinima(uint32_t width, uint32_t longest) : width_(width) {
    while ((uint64_t{1} << levels_) < longest) ++levels_;
    table_.resize((uint64_t{levels_} + 1) * width);
  }
  void build(const uint8_t* row) {
    std::memcpy(table_.data(), row, width_);
    for (uint32_t level = 1; level <= levels_; ++level) {
      const uint8_t* below = table_.data() + uint64_t{level - 1} * width_;
      uint8_t* here = table_.data() + uint64_t{level} * width_;
      const uint32_t step = 1u << (level - 1);
      for (uint32_t x = 0; x < width_; ++x) here[x] = x + step < width_ ? std::min(below[x], below[x + step]) : below[x];
    }
  }
  uint8_t over(uint32_t lo, uint32_t hi) const {
    const uint32_t level = 31 - static_cast<uint32_t>(__builtin_clz(hi - lo + 1));
    const uint8_t* line = table_.data() + uint64_t{level} * width_;
    return std::min(line[lo], line[hi + 1 - (1u << level)]);
  }

 private:
  uint32_t width_;
  uint32_t levels_ = 0;
  std::vector<uint8_t> table_;
};

struct Span {
  uint32_t lo, hi;
  uint8_t value;
};

// Paints the spans over the row where they are larger, largest value first
// (a counting sort by value); a sample takes the first span that reaches
// it, found through the next sample still open.
struct SpanPainter {
  std::vector<Span> sorted;
  std::vector<uint32_t> next;

  void paint(std::vector<Span>& spans, uint8_t* row, uint32_t w) {
    uint32_t start[257] = {};
    for (const Span& span : spans) ++start[255 - span.value + 1];
    for (uint32_t v = 1; v <= 256; ++v) start[v] += start[v - 1];
    sorted.resize(spans.size());
    for (const Span& span : spans) sorted[start[255 - span.value]++] = span;
    spans.clear();
    next.resize(uint64_t{w} + 1);
    for (uint32_t x = 0; x <= w; ++x) next[x] = x;
    const auto open_from = [&](uint32_t x) {
      while (next[x] != x) {
        next[x] = next[next[x]];
        x = next[x];
      }
      return x;
    };
    for (const Span& span : sorted) {
      for (uint32_t x = open_from(span.lo); x <= span.hi; x = open_from(x + 1)) {
        row[x] = std::max(row[x], span.value);
        next[x] = x + 1;
      }
    }
  }
};

// Columns walked outwards from one output row, kLanes neighbouring columns
// at a time: the rows at offset k above and below are loaded for all lanes,
// and only the lanes whose running maximum rises are handled one by one.
constexpr uint32_t kLanes = 32;

struct ColumnWalk {
  const uint8_t* in;
  uint32_t w, h;
  const std::vector<uint32_t>& half;
  RowMinima minima;  // of the bound's output row, built once a row needs it
  std::vector<Span> spans;
  bool minima_built;

  Span span_of(uint32_t x, uint32_t k, uint8_t value) const {
    return Span{x > half[k] ? x - half[k] : 0, std::min(x + half[k], w - 1), value};
  }
  void keep(const Span& span) {
    if (span.value > minima.over(span.lo, span.hi)) spans.push_back(span);
  }

  // The offsets first..last of columns x0 .. x0 + n - 1 for output row y.
  // tops: each column's maximum up to offset last; starts: its maximum below
  // offset first; reach: 255 - the bound's minimum over the widest span.
  void run(const uint8_t* row, uint32_t y, uint32_t x0, uint32_t n, uint32_t first, uint32_t last,
           const uint8_t* tops, const uint8_t* starts, const uint8_t* reach) {
    uint8_t active[kLanes] = {}, running[kLanes], rises[kLanes], value[kLanes];
    uint32_t pending[kLanes] = {};
    uint8_t any = 0;
    for (uint32_t i = 0; i < n; ++i) any |= active[i] = tops[i] > 255 - reach[i];
    if (any == 0) return;
    if (!minima_built) {
      minima.build(row);
      minima_built = true;
    }
    std::memcpy(running, starts, n);
    for (uint32_t k = first; k <= last; ++k) {
      const bool up = k <= y, down = uint64_t{y} + k < h;
      if (!up && !down) break;
      const uint8_t* above = up ? in + uint64_t{y - k} * w + x0 : nullptr;
      const uint8_t* below = down ? in + (uint64_t{y} + k) * w + x0 : nullptr;
      for (uint32_t i = 0; i < n; ++i) value[i] = std::max(up ? above[i] : uint8_t{0}, down ? below[i] : uint8_t{0});
      uint8_t rose = 0;
      for (uint32_t i = 0; i < n; ++i) rose |= rises[i] = static_cast<uint8_t>(active[i] & (value[i] > running[i]));
      if (rose == 0) continue;
      any = 0;
      for (uint32_t i = 0; i < n; ++i) {
        if (rises[i] != 0) {
          const uint32_t x = x0 + i;
          // A rise at the same half-width supersedes the pending one.
          if (pending[i] != 0 && half[pending[i]] != half[k]) keep(span_of(x, pending[i], running[i]));
          running[i] = value[i];
          pending[i] = k;
          const Span reach_now = span_of(x, k, running[i]);
          if (tops[i] <= minima.over(reach_now.lo, reach_now.hi)) {
            // Nothing further out beats the bound inside this narrower span.
            pending[i] = 0;
            active[i] = 0;
          } else if (running[i] == tops[i]) {
            // Nothing further out rises above the column's maximum.
            active[i] = 0;
          }
        }
        any |= active[i];
      }
      if (any == 0) break;
    }
    for (uint32_t i = 0; i < n; ++i)
      if (pending[i] != 0) keep(span_of(x0 + i, pending[i], running[i]));
  }
};

}  // namespace

void disk_maximum(const uint8_t* in, uint32_t w, uint32_t h, uint32_t r, uint8_t* out) {
  const uint64_t n = uint64_t{w} * h;
  const std::vector<uint32_t> half = disk_half_widths(r);

  // Band ends (ascending offsets >= 1) and rectangle half-heights.
  std::vector<uint32_t> bands;
  for (double sine : kBandSines) {
    const uint32_t end = rounded(r * sine);
    if (end >= 1 && (bands.empty() || bands.back() != end)) bands.push_back(end);
  }
  std::vector<uint32_t> heights(bands);
  for (double sine : kCornerSines) heights.push_back(rounded(r * sine));
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());

  // The bound, and each band's column maxima.
  std::fill(out, out + n, uint8_t{0});
  std::vector<uint8_t> columns(n), row(w), prefix, suffix;
  std::vector<std::vector<uint8_t>> band_maxima(bands.size());
  LineScratch line;
  for (uint32_t height : heights) {
    column_maximum(in, w, h, height, columns.data(), prefix, suffix);
    for (size_t band = 0; band < bands.size(); ++band)
      if (bands[band] == height) band_maxima[band] = columns;
    for (uint64_t y = 0; y < h; ++y) {
      line_maximum(columns.data() + y * w, w, half[height], row.data(), line);
      uint8_t* o = out + y * w;
      for (uint32_t x = 0; x < w; ++x) o[x] = std::max(o[x], row[x]);
    }
  }
  columns = {};

  // The exact part, row by row.
  std::vector<uint32_t> first(bands.size());
  for (size_t band = 0; band < bands.size(); ++band) first[band] = band == 0 ? 1 : bands[band - 1] + 1;
  std::vector<std::vector<uint8_t>> reach_maxima(bands.size(), std::vector<uint8_t>(w));
  std::vector<uint8_t> inverted(w);
  ColumnWalk walk{in, w, h, half, RowMinima(w, 2 * half[1] + 1), {}, false};
  SpanPainter painter;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* o = out + uint64_t{y} * w;
    // reach_maxima[band][x] = 255 - the bound's minimum over the widest span
    // a sample of the band can reach from column x.
    for (uint32_t x = 0; x < w; ++x) inverted[x] = static_cast<uint8_t>(255 - o[x]);
    for (size_t band = 0; band < bands.size(); ++band)
      line_maximum(inverted.data(), w, half[first[band]], reach_maxima[band].data(), line);
    walk.minima_built = false;
    for (size_t band = 0; band < bands.size(); ++band) {
      const uint8_t* tops = band_maxima[band].data() + uint64_t{y} * w;
      const uint8_t* starts = band == 0 ? in + uint64_t{y} * w : band_maxima[band - 1].data() + uint64_t{y} * w;
      for (uint32_t x0 = 0; x0 < w; x0 += kLanes)
        walk.run(o, y, x0, std::min(kLanes, w - x0), first[band], bands[band], tops + x0, starts + x0,
                 reach_maxima[band].data() + x0);
    }
    if (!walk.spans.empty()) painter.paint(walk.spans, o, w);
  }
}

}  // namespace tavelu::painting::detail
