#pragma once
// The bounding box of a plane's content, grown row by row. Each row is
// scanned in from the left to its first content sample and in from the
// right only as far as the box's right edge so far, so a plane whose rows
// reach both edges costs a few samples per row rather than all of them.

#include <cstdint>

namespace tavelu::painting::detail {

struct ContentBox {
  uint32_t top;
  uint32_t left;
  uint32_t bottom = 0;
  uint32_t right = 0;

  ContentBox(uint32_t width, uint32_t height) : top(height), left(width) {}
  bool empty(uint32_t height) const { return top == height; }
};

template <typename T, typename Content>
void grow_content_box(ContentBox& box, const T* row, uint32_t width, uint32_t y, const Content& content) {
  uint32_t first = 0;
  while (first < width && !content(row[first])) ++first;
  if (first == width) return;
  if (box.top > y) box.top = y;
  box.bottom = y;
  if (box.left > first) box.left = first;
  // Content at or left of the current right edge cannot move it.
  uint32_t last = width - 1;
  while (last > box.right && last > first && !content(row[last])) --last;
  if (last > box.right) box.right = last;
}

}  // namespace tavelu::painting::detail
