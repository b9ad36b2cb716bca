#pragma once
// A rectangle of screen pixels, the one the screen-reading helpers of the
// desktop program's tests share: its top-left corner and its size.

#include <algorithm>

namespace tavelu::test {

struct ScreenBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // From its edges: `right` and `bottom` are just outside it.
  static ScreenBox spanning(int left, int top, int right, int bottom) {
    return ScreenBox{left, top, right - left, bottom - top};
  }
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int px, int py) const { return px >= x && px < right() && py >= y && py < bottom(); }
  // Grown to hold the pixel at (px, py); an empty box becomes that pixel.
  void include(int px, int py) {
    if (empty()) {
      *this = ScreenBox{px, py, 1, 1};
      return;
    }
    const int left = std::min(x, px);
    const int top = std::min(y, py);
    *this = spanning(left, top, std::max(right(), px + 1), std::max(bottom(), py + 1));
  }
  bool operator==(const ScreenBox&) const = default;
};

}  // namespace tavelu::test
