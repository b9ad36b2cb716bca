// The 4-connected scanline fill every contiguous fill of the library runs:
// from the seed's run, spans {row, first, last} are pushed; the top span is
// popped and the row above, then the row below, are scanned from its first
// to its last column, each candidate there filling its run (and being
// pushed) and the scan going on after that run. Only rows directly above
// and below a span are examined, so regions touching at a corner stay apart.
//
// A span also remembers the span it was found from: in that span's row the
// columns it covered are filled already, so they are not looked at again.
// What is filled does not depend on the order, only on which pixels are
// candidates, and a filled pixel never is one again.
#pragma once

#include <cstdint>
#include <vector>

namespace tavelu::native_paint::detail {

struct Span {
  std::uint32_t row;
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t from_row;  // the row of the span it was found from (its own for the seed's)
  std::uint32_t from_first;
  std::uint32_t from_last;
};

// candidate(x, y): the pixel may join, which it may no more once its run is
// filled. fill_run(y, first, last): the run joins. The seed must be a candidate.
template <typename Candidate, typename FillRun>
void scanline_fill(std::uint32_t width, std::uint32_t height, std::uint32_t seed_x, std::uint32_t seed_y,
                   Candidate&& candidate, FillRun&& fill_run) {
  std::vector<Span> stack;
  stack.reserve(256);
  const auto run_from = [&](std::uint32_t x, std::uint32_t y, const Span* from) {
    std::uint32_t first = x;
    while (first > 0 && candidate(first - 1, y)) --first;
    std::uint32_t last = x;
    while (last + 1 < width && candidate(last + 1, y)) ++last;
    fill_run(y, first, last);
    stack.push_back(from != nullptr ? Span{y, first, last, from->row, from->first, from->last}
                                    : Span{y, first, last, y, 1, 0});
    return last;
  };
  run_from(seed_x, seed_y, nullptr);
  while (!stack.empty()) {
    const Span span = stack.back();
    stack.pop_back();
    const auto scan = [&](std::uint32_t y, std::uint32_t from, std::uint32_t to) {
      std::uint32_t x = from;
      while (x <= to) x = candidate(x, y) ? run_from(x, y, &span) + 1 : x + 1;
    };
    for (const std::uint32_t y : {span.row - 1, span.row + 1}) {
      if ((y == span.row - 1 && span.row == 0) || (y == span.row + 1 && y >= height)) continue;
      if (y != span.from_row || span.from_first > span.from_last) {
        scan(y, span.first, span.last);
        continue;
      }
      // Left of the span it came from, then right of it.
      if (span.first < span.from_first) scan(y, span.first, span.from_first - 1);
      if (span.last > span.from_last) scan(y, span.from_last + 1, span.last);
    }
  }
}

}  // namespace tavelu::native_paint::detail
