#include "detail/line_seals.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace tavelu::native_paint::detail {
namespace {

struct Grid {
  const PixelBits& barrier;
  std::int32_t width;
  std::int32_t height;

  // Outside the layer is no barrier.
  bool at(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           barrier.test(static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) + static_cast<std::uint64_t>(x));
  }
  std::uint64_t index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) + static_cast<std::uint64_t>(x);
  }
};

// One line of `length` pixels from (x, y) in steps of (sx, sy).
void scan_line(const Grid& grid, PixelBits& seals, std::int32_t x, std::int32_t y, std::int32_t sx, std::int32_t sy,
               std::int32_t length, std::uint32_t close_gap) {
  if (length <= 4) return;
  std::uint32_t run = 0;  // the current barrier run
  bool thick = false;     // the last finished run had at least 2 pixels
  std::uint32_t gap = 0;  // non-barrier pixels since that run ended
  for (std::int32_t t = 0; t < length; ++t) {
    if (grid.at(x + t * sx, y + t * sy)) {
      if (run == 1 && thick && gap <= close_gap) {
        // The pixels before the run's first one (at t - 1).
        for (std::uint32_t g = 1; g <= gap; ++g) {
          const std::int32_t at = t - 1 - static_cast<std::int32_t>(g);
          seals.set(grid.index(x + at * sx, y + at * sy));
        }
        thick = true;
        run = 2;
      } else {
        ++run;
      }
    } else {
      if (run > 0) {
        thick = run > 1;
        gap = 1;
      } else {
        ++gap;
      }
      run = 0;
    }
  }
}

// Up, up-right, right, down-right, down, down-left, left, up-left.
constexpr std::array<std::array<std::int32_t, 2>, 8> kDirections = {
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

constexpr std::int32_t kContinuationLimit = 9;

struct End {
  std::int32_t x = 0;
  std::int32_t fx = 0, fy = 0;  // the direction the end faces
  std::uint32_t best = 0;      // squared distance to its partner, 0 for none
  std::uint32_t partner_row = 0;
  std::uint32_t partner_index = 0;
  bool chosen = false;  // a later end has taken it as partner
};

// Whether the barrier pixel (x, y) ends a stroke, and the way it faces.
bool line_end(const Grid& grid, std::int32_t x, std::int32_t y, std::int32_t& fx, std::int32_t& fy) {
  if ((grid.at(x - 1, y) && grid.at(x + 1, y)) || (grid.at(x, y - 1) && grid.at(x, y + 1))) return false;
  std::array<bool, 8> on{};
  int count = 0;
  for (std::size_t d = 0; d < 8; ++d) {
    on[d] = grid.at(x + kDirections[d][0], y + kDirections[d][1]);
    count += on[d] ? 1 : 0;
  }
  if (count < 1 || count > 3) return false;
  int arcs = 0;  // starts of runs of set neighbours around the cycle
  for (std::size_t d = 0; d < 8; ++d) arcs += on[d] && !on[(d + 7) % 8] ? 1 : 0;
  if (arcs != 1) return false;
  if (count == 1) {
    for (std::size_t d = 0; d < 8; ++d)
      if (on[d]) {
        fx = -kDirections[d][0];
        fy = -kDirections[d][1];
      }
    return true;
  }
  std::array<std::int32_t, 8> length{};
  std::int32_t longest = 0;
  for (std::size_t d = 0; d < 8; ++d) {
    if (!on[d]) continue;
    std::int32_t k = 1;
    while (k <= kContinuationLimit && grid.at(x + k * kDirections[d][0], y + k * kDirections[d][1])) ++k;
    length[d] = k - 1;
    longest = std::max(longest, length[d]);
  }
  int sharing = 0;
  fx = 0;
  fy = 0;
  for (std::size_t d = 0; d < 8; ++d) {
    if (!on[d] || length[d] != longest) continue;
    ++sharing;
    fx -= kDirections[d][0];
    fy -= kDirections[d][1];
  }
  return sharing < 3;
}

// The points k = 1 .. n - 1 between (cx, cy) and (px, py), n the larger
// distance along an axis, rounded as (n / 2 + c (n - k) + p k) / n.
template <typename Visit>
bool between(std::int32_t cx, std::int32_t cy, std::int32_t px, std::int32_t py, Visit&& visit) {
  const std::int32_t n = std::max(std::abs(px - cx), std::abs(py - cy));
  for (std::int32_t k = 1; k < n; ++k)
    if (!visit((n / 2 + cx * (n - k) + px * k) / n, (n / 2 + cy * (n - k) + py * k) / n)) return false;
  return true;
}

// Within 45 degrees of the facing (fx, fy): v . f > 0 and v . f >= |v x f|.
bool within_facing(std::int32_t vx, std::int32_t vy, std::int32_t fx, std::int32_t fy) {
  const std::int32_t dot = vx * fx + vy * fy;
  return dot > 0 && dot >= std::abs(vx * fy - vy * fx);
}

class EndPairing {
 public:
  EndPairing(const Grid& grid, PixelBits& seals, std::uint32_t close_gap)
      : grid_(grid), seals_(seals), reach_(static_cast<std::int32_t>(close_gap) + 1),
        ring_(2 * close_gap + 3) {}

  void run() {
    const auto rows = static_cast<std::uint32_t>(grid_.height);
    const std::uint32_t behind = static_cast<std::uint32_t>(ring_.size()) - 1;  // 2d + 2
    for (std::uint32_t y = 0; y < rows; ++y) {
      row(y).clear();
      for (std::int32_t x = 0; x < grid_.width; ++x)
        if (grid_.at(x, static_cast<std::int32_t>(y))) visit(x, y);
      if (y >= behind) settle(y - behind);
    }
    for (std::uint32_t y = rows > behind ? rows - behind : 0; y < rows; ++y) settle(y);
  }

 private:
  std::vector<End>& row(std::uint32_t y) { return ring_[y % ring_.size()]; }

  // Ends in row `y` (all of them, or those left of column `before`) within
  // reach of column `x`, in the order they were found.
  template <typename Each>
  void for_candidates(std::uint32_t y, std::int32_t x, std::int32_t before, Each&& each) {
    std::vector<End>& ends = row(y);
    auto at = std::lower_bound(ends.begin(), ends.end(), x - reach_,
                               [](const End& end, std::int32_t column) { return end.x < column; });
    for (; at != ends.end() && at->x <= x + reach_ && at->x < before; ++at)
      each(*at, static_cast<std::uint32_t>(at - ends.begin()));
  }

  void visit(std::int32_t x, std::uint32_t y) {
    End end;
    end.x = x;
    if (!line_end(grid_, x, static_cast<std::int32_t>(y), end.fx, end.fy)) return;
    const auto py = static_cast<std::int32_t>(y);
    const auto index = static_cast<std::uint32_t>(row(y).size());
    const auto consider = [&](End& candidate, std::uint32_t candidate_y, std::uint32_t candidate_index) {
      const std::int32_t cy = static_cast<std::int32_t>(candidate_y);
      const std::int32_t vx = x - candidate.x;
      const std::int32_t vy = py - cy;
      if (std::max(std::abs(vx), std::abs(vy)) < 2) return;
      const auto squared = static_cast<std::uint32_t>(vx * vx + vy * vy);
      const bool improves = end.best == 0 || squared < end.best;
      const bool taken = candidate.best != 0 && candidate.best <= squared;
      if (!improves && taken) return;
      if (!within_facing(vx, vy, candidate.fx, candidate.fy) || !within_facing(-vx, -vy, end.fx, end.fy)) return;
      if (!between(candidate.x, cy, x, py, [&](std::int32_t bx, std::int32_t by) { return !grid_.at(bx, by); }))
        return;
      if (improves) {
        end.best = squared;
        end.partner_row = candidate_y;
        end.partner_index = candidate_index;
      }
      if (!taken) {
        candidate.best = squared;
        candidate.partner_row = y;
        candidate.partner_index = index;
        candidate.chosen = true;
      }
    };
    const std::uint32_t first_row = y >= static_cast<std::uint32_t>(reach_) ? y - static_cast<std::uint32_t>(reach_) : 0;
    for (std::uint32_t cy = first_row; cy < y; ++cy)
      for_candidates(cy, x, grid_.width, [&](End& c, std::uint32_t i) { consider(c, cy, i); });
    for_candidates(y, x, x, [&](End& c, std::uint32_t i) { consider(c, y, i); });
    row(y).push_back(end);
  }

  // Mutual partners become a sealing line, once no later row can change them.
  void settle(std::uint32_t y) {
    const std::vector<End>& ends = row(y);
    for (std::uint32_t i = 0; i < ends.size(); ++i) {
      const End& end = ends[i];
      if (!end.chosen) continue;
      const End& partner = row(end.partner_row)[end.partner_index];
      if (partner.best == 0 || partner.chosen || partner.partner_row != y || partner.partner_index != i) continue;
      between(end.x, static_cast<std::int32_t>(y), partner.x, static_cast<std::int32_t>(end.partner_row),
              [&](std::int32_t bx, std::int32_t by) {
                seals_.set(grid_.index(bx, by));
                return true;
              });
    }
  }

  const Grid& grid_;
  PixelBits& seals_;
  std::int32_t reach_;
  std::vector<std::vector<End>> ring_;
};

}  // namespace

PixelBits straight_line_seals(const PixelBits& barrier, std::uint32_t width, std::uint32_t height,
                              std::uint32_t close_gap) {
  PixelBits seals(std::uint64_t{width} * height);
  const Grid grid{barrier, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  const std::int32_t w = grid.width, h = grid.height;
  for (std::int32_t y = 0; y < h; ++y) scan_line(grid, seals, 0, y, 1, 0, w, close_gap);
  for (std::int32_t x = 0; x < w; ++x) scan_line(grid, seals, x, 0, 0, 1, h, close_gap);
  for (std::int32_t y = 1; y < h; ++y) scan_line(grid, seals, 0, y, 1, 1, std::min(w, h - y), close_gap);
  for (std::int32_t x = 0; x < w; ++x) scan_line(grid, seals, x, 0, 1, 1, std::min(w - x, h), close_gap);
  for (std::int32_t y = 1; y < h; ++y) scan_line(grid, seals, w - 1, y, -1, 1, std::min(w, h - y), close_gap);
  for (std::int32_t x = 0; x < w; ++x) scan_line(grid, seals, x, 0, -1, 1, std::min(x + 1, h), close_gap);
  return seals;
}

PixelBits line_end_seals(const PixelBits& barrier, std::uint32_t width, std::uint32_t height, std::uint32_t close_gap) {
  PixelBits seals(std::uint64_t{width} * height);
  const Grid grid{barrier, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  EndPairing(grid, seals, close_gap).run();
  return seals;
}

}  // namespace tavelu::native_paint::detail
