/*
 * Builds pointer images in memory, with no image files. Most shapes are drawn as rows of text that
 * from_rows turns into pixels; the two diagonal arrows are computed by one function, mirrored for
 * the second, and the hidden pointer is a blank square. cursor_image picks among them and returns
 * a new image on each call.
 */
#include "windowing/detail/cursor_images.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace tavelu::windowing::detail {

namespace {

// '#' ink, '.' outline, anything else clear.
CursorImage from_rows(const std::string_view* rows, int count, int hot_x, int hot_y) {
  CursorImage image;
  image.height = count;
  // The longest row sets the width; shorter rows stay clear on the right, because the buffer
  // starts out fully transparent.
  for (int y = 0; y < count; ++y) image.width = std::max(image.width, static_cast<int>(rows[y].size()));
  image.hot_x = hot_x;
  image.hot_y = hot_y;
  image.rgba.assign(static_cast<std::size_t>(image.width * image.height) * 4, 0);
  for (int y = 0; y < count; ++y) {
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
      const char c = rows[y][static_cast<std::size_t>(x)];
      if (c != '#' && c != '.') continue;
      const std::uint8_t v = c == '#' ? 0 : 255;
      std::uint8_t* p = &image.rgba[static_cast<std::size_t>(y * image.width + x) * 4];
      p[0] = v;
      p[1] = v;
      p[2] = v;
      p[3] = 255;
    }
  }
  return image;
}

// A diagonal double arrow from corner to corner, outlined.
CursorImage diagonal(bool mirrored) {
  constexpr int size = 15;
  std::array<std::array<bool, size>, size> ink{};
  for (int y = 0; y < size; ++y) {
    for (int x0 = 0; x0 < size; ++x0) {
      // Mirroring only flips the column used in the tests, while the result is stored at the real
      // one. The same shape thus runs from top right to bottom left.
      const int x = mirrored ? size - 1 - x0 : x0;
      // The ink keeps to 1..13, leaving a one-pixel border for the outline. The heads are
      // triangles in opposite corners: x + y <= 7 turned about the centre (7, 7) becomes x + y >=
      // 21.
      const bool line = x == y && x >= 1 && x <= 13;
      const bool head_a = x >= 1 && y >= 1 && x + y <= 7;
      const bool head_b = x <= 13 && y <= 13 && x + y >= 21;
      ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x0)] = line || head_a || head_b;
    }
  }
  CursorImage image{size, size, size / 2, size / 2, std::vector<std::uint8_t>(size * size * 4, 0)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      bool inked = ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      bool edge = false;
      // A clear pixel touching ink on any side or corner becomes outline. The ink is finished in
      // its own pass first, so the outline cannot grow from itself.
      for (int dy = -1; dy <= 1 && !inked; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < size && ny < size &&
              ink[static_cast<std::size_t>(ny)][static_cast<std::size_t>(nx)]) {
            edge = true;
          }
        }
      }
      if (!inked && !edge) continue;
      std::uint8_t* p = &image.rgba[static_cast<std::size_t>(y * size + x) * 4];
      const std::uint8_t v = inked ? 0 : 255;
      p[0] = v;
      p[1] = v;
      p[2] = v;
      p[3] = 255;
    }
  }
  return image;
}

// The hot spot (5, 5) is one of the middle pixels of the lens, where the bars of the plus cross,
// not a corner of the image.
constexpr std::string_view zoom_rows[] = {
    "   ......       ",
    "  .######.      ",
    " .##....##.     ",
    ".##..##..##.    ",
    ".#...##...#.    ",
    ".#.######.#.    ",
    ".#.######.#.    ",
    ".#...##...#.    ",
    ".##..##..##.    ",
    " .##....###.    ",
    "  .######.##.   ",
    "   ...... .##.  ",
    "           .##. ",
    "            .##.",
    "             .. ",
};

// 15 by 15, so the hot spot (7, 7) is the exact centre, where the two bars cross.
constexpr std::string_view move_rows[] = {
    "       .       ",
    "      .#.      ",
    "     .###.     ",
    "    .#####.    ",
    "   ....#....   ",
    "  .#. .#. .#.  ",
    " .##...#...##. ",
    ".#############.",
    " .##...#...##. ",
    "  .#. .#. .#.  ",
    "   ....#....   ",
    "    .#####.    ",
    "     .###.     ",
    "      .#.      ",
    "       .       ",
};

// In both hands '#' draws the contour and '.' fills the inside, so they appear white with a black
// edge.
constexpr std::string_view grab_rows[] = {
    "     ## ##      ",
    "    #..#..##    ",
    "    #..#..#.#   ",
    "  ###..#..#..#  ",
    " #..#.......#.# ",
    " #..........#.# ",
    "  #...........# ",
    "   #..........# ",
    "   #.........#  ",
    "    #........#  ",
    "     #......#   ",
    "     #......#   ",
    "     ########   ",
};

// The lower seven rows equal those of the open hand and the hot spot is the same, so the palm
// stays in place when one replaces the other. Change them together.
constexpr std::string_view grabbing_rows[] = {
    "    ## ## ##    ",
    "   #..#..#..##  ",
    "   #..#..#..#.# ",
    "  ##..........# ",
    " #.#..........# ",
    " #............# ",
    "  #...........# ",
    "   #..........# ",
    "   #.........#  ",
    "    #........#  ",
    "     #......#   ",
    "     #......#   ",
    "     ########   ",
};

}  // namespace

CursorImage cursor_image(CursorShape shape) {
  switch (shape) {
    case CursorShape::zoom_in: return from_rows(zoom_rows, std::size(zoom_rows), 5, 5);
    case CursorShape::move: return from_rows(move_rows, std::size(move_rows), 7, 7);
    case CursorShape::grab: return from_rows(grab_rows, std::size(grab_rows), 8, 6);
    case CursorShape::grabbing: return from_rows(grabbing_rows, std::size(grabbing_rows), 8, 6);
    case CursorShape::resize_nwse: return diagonal(false);
    case CursorShape::resize_nesw: return diagonal(true);
    case CursorShape::hidden: {
      // A real image whose alpha is zero throughout, unlike the default case below, which has no
      // pixels and sides of 0.
      constexpr int side = 16;
      return CursorImage{side, side, 0, 0, std::vector<std::uint8_t>(side * side * 4, 0)};
    }
    default: return {};
  }
}

}  // namespace tavelu::windowing::detail
