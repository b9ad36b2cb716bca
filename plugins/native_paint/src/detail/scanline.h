// The 4-connected scanline fill every contiguous fill of the library runs:
// from the seed's run, spans {row, first, last} are pushed; the top span is
// popped and the row above, then the row below, are scanned from its first
// to its last column, each candidate there filling its run (and being
// pushed) and the scan going on after that run. Only rows directly above
// and below a span are examined, so regions touching at a corner stay apart.
#pragma once

#include <cstdint>
#include <vector>

namespace tavelu::native_paint::detail {

struct Span {
  std::uint32_t row;
  std::uint32_t first;
  std::uint32_t last;
};

// candidate(x, y): the pixel may join, which it may no more once its run is
// filled. fill_run(y, first, last): the run joins. The seed must be a candidate.
template <typename Candidate, typename FillRun>
void scanline_fill(std::uint32_t width, std::uint32_t height, std::uint32_t seed_x, std::uint32_t seed_y,
                   Candidate&& candidate, FillRun&& fill_run) {
  std::vector<Span> stack;
  const auto run_from = [&](std::uint32_t x, std::uint32_t y) {
    std::uint32_t first = x;
    while (first > 0 && candidate(first - 1, y)) --first;
    std::uint32_t last = x;
    while (last + 1 < width && candidate(last + 1, y)) ++last;
    fill_run(y, first, last);
    stack.push_back(Span{y, first, last});
    return last;
  };
  run_from(seed_x, seed_y);
  while (!stack.empty()) {
    const Span span = stack.back();
    stack.pop_back();
    const auto scan = [&](std::uint32_t y) {
      std::uint32_t x = span.first;
      while (x <= span.last) x = candidate(x, y) ? run_from(x, y) + 1 : x + 1;
    };
    if (span.row > 0) scan(span.row - 1);
    if (span.row + 1 < height) scan(span.row + 1);
  }
}

}  // namespace tavelu::native_paint::detail
