/*
 * Works out which framebuffer pixels a new frame has to redraw. `record_frame` reduces ImGui's
 * draw data to lists, commands and triangles with hashes and bounds; `drawing_damage` compares two
 * such records, and `texture_damage` finds where the current draw data shows changed texels. Both
 * give boxes in framebuffer pixels, which `merge_damage` cuts to the screen and joins into a few,
 * or turns into a redraw of the whole. Equal hashes count as equal drawing, since the records keep
 * no vertices.
 */
#include "ui/frame_damage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace tavelu::ui {

namespace {

// Boxes closer than this merge: one pass over both costs less than two.
constexpr std::int32_t merge_gap = 8;
// More boxes than this after merging become the one box around them all.
constexpr std::size_t most_boxes = 12;
// Past this share of the framebuffer the whole is drawn in one pass.
constexpr double whole_share = 0.6;

// The result depends on the order of the values, so the same triangles drawn in another order hash
// differently, as they may overlap differently.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

// Floats are taken by their bits, so the smallest change counts; 0.0 and -0.0 differ too, which
// costs no more than a needless redraw.
std::uint64_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Position, texture coordinates and colour all go in: a vertex that moves, samples elsewhere or
// changes tint makes its triangle differ.
std::uint64_t vertex_hash(std::uint64_t h, const ImDrawVert& v) {
  h = mix(h, bits(v.pos.x) | (bits(v.pos.y) << 32));
  h = mix(h, bits(v.uv.x) | (bits(v.uv.y) << 32));
  return mix(h, v.col);
}

TextureId texture_of(const ImDrawCmd& command) {
  return static_cast<TextureId>(reinterpret_cast<std::uintptr_t>(command.GetTexID()));
}

std::uint64_t pointer_bits(const void* p) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)); }

// Float bounds in display points to framebuffer pixels, one pixel wider on
// each side than the pixel centres they may cover.
PixelBox pixels_of(float x0, float y0, float x1, float y1, const FrameRecord& frame) {
  const ImVec2 o = frame.display_pos;
  const ImVec2 s = frame.framebuffer_scale;
  // The clamp comes before the cast because a float beyond int32's range has no defined
  // conversion; 1e9 also leaves room for the extra pixel. At a scale of 2, a span from 5.2 to 10
  // points becomes 10.4 to 20, then 9 to 21.
  const auto low = [](float v) { return static_cast<std::int32_t>(std::clamp(std::floor(v), -1e9f, 1e9f)) - 1; };
  const auto high = [](float v) { return static_cast<std::int32_t>(std::clamp(std::ceil(v), -1e9f, 1e9f)) + 1; };
  return PixelBox{low((x0 - o.x) * s.x), low((y0 - o.y) * s.y), high((x1 - o.x) * s.x), high((y1 - o.y) * s.y)};
}

// Boxes that do not meet give one whose end lies before its start, so callers ask `empty()` before
// they keep the result.
PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  return PixelBox{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  // An empty box adds nothing; otherwise its coordinates would stretch the result towards them.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return PixelBox{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox clip_box(const ImVec4& clip, const FrameRecord& frame) {
  return pixels_of(clip.x, clip.y, clip.z, clip.w, frame);
}

// Lists of different lengths are unequal too, so the caller may index both by the same position.
bool same_names(const std::vector<FrameRecord::List>& a, const std::vector<FrameRecord::List>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const FrameRecord::List& x, const FrameRecord::List& y) { return x.name == y.name; });
}

// Compares two records, narrowing from lists to commands to triangles. It holds references to
// both, which must outlive it, and serves for one `run`, since that moves the boxes out.
class Differ {
 public:
  Differ(const FrameRecord& before, const FrameRecord& now) : before_(before), now_(now) {}

  FrameDamage run() {
    FrameDamage damage;
    // Another origin, size or scale maps the same points to other pixels, so boxes from the two
    // frames could not be put together.
    if (before_.display_pos.x != now_.display_pos.x || before_.display_pos.y != now_.display_pos.y ||
        before_.display_size.x != now_.display_size.x || before_.display_size.y != now_.display_size.y ||
        before_.framebuffer_scale.x != now_.framebuffer_scale.x ||
        before_.framebuffer_scale.y != now_.framebuffer_scale.y) {
      damage.full = true;
      return damage;
    }
    // The usual frame draws the same windows in the same order: each list
    // meets the one at its own place, as the pairing below would pair them.
    if (same_names(before_.lists, now_.lists)) {
      for (std::size_t i = 0; i < now_.lists.size(); ++i) compare(before_.lists[i], now_.lists[i]);
      damage.boxes = std::move(boxes_);
      return damage;
    }
    // Lists by name and the how-manieth of that name.
    std::map<std::pair<std::string, int>, std::size_t> earlier;
    // Names may repeat: two lists called "a" are known as ("a", 0) and ("a", 1).
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < before_.lists.size(); ++i)
      earlier.emplace(std::make_pair(before_.lists[i].name, seen[before_.lists[i].name]++), i);
    // The new frame's lists are counted from 0 again, so that their keys meet the earlier ones.
    seen.clear();
    std::vector<bool> kept(before_.lists.size(), false);
    // The earlier index of the last list matched; it has to rise. After A B C, a frame with A C
    // gives 0, 2 and is compared list by list, while C A gives 2, 0 and is drawn whole. Lists that
    // appear or vanish do not disturb the order.
    std::size_t last = 0;
    bool any = false;
    for (const FrameRecord::List& list : now_.lists) {
      const auto found = earlier.find(std::make_pair(list.name, seen[list.name]++));
      if (found == earlier.end()) {
        add_all(now_, list, 0);
        continue;
      }
      // Windows drawn in another order overlap otherwise.
      if (any && found->second < last) {
        damage.full = true;
        return damage;
      }
      any = true;
      last = found->second;
      kept[found->second] = true;
      compare(before_.lists[found->second], list);
    }
    // A list that is gone has to be painted over where it was, so its boxes come from the earlier
    // record.
    for (std::size_t i = 0; i < before_.lists.size(); ++i)
      if (!kept[i]) add_all(before_, before_.lists[i], 0);
    damage.boxes = std::move(boxes_);
    return damage;
  }

 private:
  const FrameRecord::Command& command(const FrameRecord& frame, const FrameRecord::List& list, std::size_t i) const {
    return frame.commands[list.first + i];
  }

  void add(const PixelBox& box) {
    if (!box.empty()) boxes_.push_back(box);
  }

  PixelBox triangles_box(const FrameRecord& frame, const FrameRecord::Command& c, std::size_t from,
                         std::size_t to) const {
    // An empty range has no bounds; without this the starting values would go on to the conversion
    // below.
    if (from >= to) return {};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::size_t i = from; i < to; ++i) {
      const FrameRecord::Triangle& t = frame.triangles[c.first + i];
      x0 = std::min(x0, t.x0);
      y0 = std::min(y0, t.y0);
      x1 = std::max(x1, t.x1);
      y1 = std::max(y1, t.y1);
    }
    // The clip limits what is drawn, so damage outside it is dropped.
    return intersect(pixels_of(x0, y0, x1, y1, frame), clip_box(c.clip, frame));
  }

  void add_command(const FrameRecord& frame, const FrameRecord::Command& c) {
    add(triangles_box(frame, c, 0, c.count));
  }

  void add_all(const FrameRecord& frame, const FrameRecord::List& list, std::size_t from) {
    for (std::size_t i = from; i < list.count; ++i) add_command(frame, command(frame, list, i));
  }

  // Drops the equal commands at both ends and looks closely at the middle only. From A B C D to A
  // X D, the prefix and the suffix are 1 each, which leaves B C against X.
  void compare(const FrameRecord::List& old_list, const FrameRecord::List& new_list) {
    const std::size_t n_old = old_list.count;
    const std::size_t n_new = new_list.count;
    std::size_t prefix = 0;
    while (prefix < n_old && prefix < n_new &&
           command(before_, old_list, prefix).hash == command(now_, new_list, prefix).hash)
      ++prefix;
    if (prefix == n_old && prefix == n_new) return;
    std::size_t suffix = 0;
    // The suffix stops where the prefix ended, so no command is matched twice: from A A to A the
    // prefix takes the only new command and the suffix stays 0.
    while (suffix < n_old - prefix && suffix < n_new - prefix &&
           command(before_, old_list, n_old - 1 - suffix).hash == command(now_, new_list, n_new - 1 - suffix).hash)
      ++suffix;
    const std::size_t old_end = n_old - suffix;
    const std::size_t new_end = n_new - suffix;
    bool state_changed = false;
    // Both sides are searched, since a callback that was removed matters as much as one that was
    // added. The equal suffix is then damaged as well.
    for (std::size_t i = prefix; i < old_end; ++i) state_changed = state_changed || command(before_, old_list, i).callback;
    for (std::size_t i = prefix; i < new_end; ++i) state_changed = state_changed || command(now_, new_list, i).callback;
    if (state_changed) {
      // A changed state change: what follows it may draw differently.
      add_all(before_, old_list, prefix);
      add_all(now_, new_list, prefix);
      return;
    }
    // With unequal counts there is no telling which command became which, so every one in the
    // middle is damaged, where it was and where it is.
    if (old_end - prefix != new_end - prefix) {
      for (std::size_t i = prefix; i < old_end; ++i) add_command(before_, command(before_, old_list, i));
      for (std::size_t i = prefix; i < new_end; ++i) add_command(now_, command(now_, new_list, i));
      return;
    }
    for (std::size_t i = prefix; i < old_end; ++i) {
      const FrameRecord::Command& a = command(before_, old_list, i);
      const FrameRecord::Command& b = command(now_, new_list, i);
      if (a.hash == b.hash) continue;
      // The clip is compared by its bytes, as the hash takes it. Another texture or clip can
      // change every pixel of the command, even where its triangles are the same.
      if (a.texture != b.texture || std::memcmp(&a.clip, &b.clip, sizeof a.clip) != 0) {
        add_command(before_, a);
        add_command(now_, b);
        continue;
      }
      compare_triangles(a, b);
    }
  }

  // One command whose state is the same: only the triangles that differ,
  // between the same first and last ones.
  void compare_triangles(const FrameRecord::Command& a, const FrameRecord::Command& b) {
    // If only the third and fourth of ten triangles changed, the prefix is 2 and the suffix 6, and
    // the range is 2 to 4 in both records. A triangle put in between leaves the old range empty,
    // and only the new one adds a box.
    std::size_t prefix = 0;
    while (prefix < a.count && prefix < b.count &&
           before_.triangles[a.first + prefix].hash == now_.triangles[b.first + prefix].hash)
      ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.count - prefix && suffix < b.count - prefix &&
           before_.triangles[a.first + a.count - 1 - suffix].hash ==
               now_.triangles[b.first + b.count - 1 - suffix].hash)
      ++suffix;
    // The old place needs repainting as much as the new one: something that moved uncovers what
    // lay beneath it.
    add(triangles_box(before_, a, prefix, a.count - suffix));
    add(triangles_box(now_, b, prefix, b.count - suffix));
  }

  const FrameRecord& before_;
  const FrameRecord& now_;
  std::vector<PixelBox> boxes_;
};

bool overlaps_near(const PixelBox& a, const PixelBox& b) {
  // Boxes from 0 to 10 and from 17 to 30 merge, as 17 < 10 + 8; one that starts at 18 stays apart.
  return a.x0 < b.x1 + merge_gap && b.x0 < a.x1 + merge_gap && a.y0 < b.y1 + merge_gap && b.y0 < a.y1 + merge_gap;
}

}  // namespace

FrameRecord record_frame(const ImDrawData& data) {
  FrameRecord frame;
  record_frame(data, frame);
  return frame;
}

// Refills a record in place, so the vectors keep their storage from frame to frame. `resize`
// leaves earlier lists' values standing, so name, first and count are each set anew below.
void record_frame(const ImDrawData& data, FrameRecord& frame) {
  frame.display_pos = data.DisplayPos;
  frame.display_size = data.DisplaySize;
  frame.framebuffer_scale = data.FramebufferScale;
  frame.commands.clear();
  frame.triangles.clear();
  frame.triangles.reserve(static_cast<std::size_t>(std::max(0, data.TotalIdxCount)) / 3);
  frame.lists.resize(static_cast<std::size_t>(std::max(0, data.CmdListsCount)));
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    FrameRecord::List& record = frame.lists[static_cast<std::size_t>(n)];
    record.name.assign(list._OwnerName != nullptr ? list._OwnerName : "");
    record.first = static_cast<std::uint32_t>(frame.commands.size());
    for (const ImDrawCmd& draw : list.CmdBuffer) {
      FrameRecord::Command c;
      c.texture = texture_of(draw);
      c.clip = draw.ClipRect;
      c.callback = draw.UserCallback != nullptr;
      c.first = static_cast<std::uint32_t>(frame.triangles.size());
      // The hash takes in the texture, the callback with its data pointer, and the clip, then each
      // triangle in order and their count.
      std::uint64_t h = mix(c.texture, pointer_bits(reinterpret_cast<const void*>(draw.UserCallback)));
      h = mix(h, pointer_bits(draw.UserCallbackData));
      h = mix(h, bits(draw.ClipRect.x) | (bits(draw.ClipRect.y) << 32));
      h = mix(h, bits(draw.ClipRect.z) | (bits(draw.ClipRect.w) << 32));
      // A callback's record has no triangles. It is compared by the pointers, texture and clip
      // above; what the data points to is not read.
      if (!c.callback) {
        for (unsigned int e = 0; e + 2 < draw.ElemCount; e += 3) {
          // The bounds start inside out, so the first vertex replaces them.
          FrameRecord::Triangle t{0, 1e30f, 1e30f, -1e30f, -1e30f};
          std::uint64_t th = 0x51ED27u;
          for (unsigned int k = 0; k < 3; ++k) {
            const ImDrawIdx index = list.IdxBuffer[static_cast<int>(draw.IdxOffset + e + k)];
            // Indices count from the command's own vertex offset, which lets 16-bit indices reach
            // into a longer vertex buffer.
            const ImDrawVert& v = list.VtxBuffer[static_cast<int>(draw.VtxOffset + index)];
            th = vertex_hash(th, v);
            t.x0 = std::min(t.x0, v.pos.x);
            t.y0 = std::min(t.y0, v.pos.y);
            t.x1 = std::max(t.x1, v.pos.x);
            t.y1 = std::max(t.y1, v.pos.y);
          }
          t.hash = th;
          h = mix(h, th);
          frame.triangles.push_back(t);
        }
      }
      c.count = static_cast<std::uint32_t>(frame.triangles.size()) - c.first;
      c.hash = mix(h, c.count);
      frame.commands.push_back(c);
    }
    record.count = static_cast<std::uint32_t>(frame.commands.size()) - record.first;
  }
}

FrameDamage drawing_damage(const FrameRecord& before, const FrameRecord& now) { return Differ(before, now).run(); }

// Finds where changed texels appear on screen, even when the drawing itself is the same and
// `drawing_damage` finds nothing. Each triangle that samples a changed texture gives at most one
// box per change; overlapping boxes are left for `merge_damage`.
std::vector<PixelBox> texture_damage(const ImDrawData& data, const std::vector<TextureChange>& changes) {
  std::vector<PixelBox> boxes;
  if (changes.empty()) return boxes;
  // Only the origin and scale are filled in, which is all that `pixels_of` reads.
  FrameRecord geometry;
  geometry.display_pos = data.DisplayPos;
  geometry.framebuffer_scale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (const ImDrawCmd& draw : list.CmdBuffer) {
      if (draw.UserCallback != nullptr) continue;
      const TextureId texture = texture_of(draw);
      const PixelBox clip = clip_box(draw.ClipRect, geometry);
      for (const TextureChange& change : changes) {
        if (change.texture != texture) continue;
        // Linear sampling reads a texel beside the one it lands on.
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        // A change without a rectangle covers the whole texture; so does one without a size, by
        // which the divisions below could not be made.
        const bool whole = !change.rect || change.width == 0 || change.height == 0;
        if (!whole) {
          const PixelRect& r = *change.rect;
          // For a rectangle at x = 10, 20 wide, in a texture 100 wide, u runs from 0.09 to 0.31.
          u0 = (static_cast<float>(r.x) - 1.0f) / static_cast<float>(change.width);
          v0 = (static_cast<float>(r.y) - 1.0f) / static_cast<float>(change.height);
          u1 = (static_cast<float>(r.x + r.width) + 1.0f) / static_cast<float>(change.width);
          v1 = (static_cast<float>(r.y + r.height) + 1.0f) / static_cast<float>(change.height);
        }
        for (unsigned int e = 0; e + 2 < draw.ElemCount; e += 3) {
          const ImDrawVert* v[3];
          for (unsigned int k = 0; k < 3; ++k)
            v[k] = &list.VtxBuffer[static_cast<int>(
                draw.VtxOffset + list.IdxBuffer[static_cast<int>(draw.IdxOffset + e + k)])];
          float px0 = 1e30f, py0 = 1e30f, px1 = -1e30f, py1 = -1e30f;
          float tu0 = 1e30f, tv0 = 1e30f, tu1 = -1e30f, tv1 = -1e30f;
          for (const ImDrawVert* p : v) {
            px0 = std::min(px0, p->pos.x);
            py0 = std::min(py0, p->pos.y);
            px1 = std::max(px1, p->pos.x);
            py1 = std::max(py1, p->pos.y);
            tu0 = std::min(tu0, p->uv.x);
            tv0 = std::min(tv0, p->uv.y);
            tu1 = std::max(tu1, p->uv.x);
            tv1 = std::max(tv1, p->uv.y);
          }
          // The whole triangle is the starting box; a partial change can only shrink it.
          PixelBox box = pixels_of(px0, py0, px1, py1, geometry);
          if (!whole) {
            // Texture coordinates of the triangle that the change covers.
            const float a0 = std::max(u0, tu0), b0 = std::max(v0, tv0);
            const float a1 = std::min(u1, tu1), b1 = std::min(v1, tv1);
            // Touching edges count as a hit: a triangle that samples a single texel point has
            // bounds of no width and must still be found.
            if (a0 > a1 || b0 > b1) continue;
            // Positions are an affine function of texture coordinates.
            const float du1 = v[1]->uv.x - v[0]->uv.x, dv1 = v[1]->uv.y - v[0]->uv.y;
            const float du2 = v[2]->uv.x - v[0]->uv.x, dv2 = v[2]->uv.y - v[0]->uv.y;
            const float det = du1 * dv2 - du2 * dv1;
            // The determinant is near zero when the texture coordinates fall on a line or a point,
            // as in a plain fill. Positions cannot be derived from them then, and the whole
            // triangle's box stands.
            if (std::abs(det) > 1e-12f) {
              float qx0 = 1e30f, qy0 = 1e30f, qx1 = -1e30f, qy1 = -1e30f;
              // An affine map takes a rectangle to a parallelogram, whose bounds are those of its
              // four corners.
              for (const ImVec2 corner : {ImVec2(a0, b0), ImVec2(a1, b0), ImVec2(a0, b1), ImVec2(a1, b1)}) {
                const float du = corner.x - v[0]->uv.x, dv = corner.y - v[0]->uv.y;
                // Solves corner = v0 + s · (v1 - v0) + t · (v2 - v0) in texture space and uses s
                // and t for the positions. With texture coordinates (0,0), (1,0), (0,1) at
                // positions (0,0), (100,0), (0,100), the corner (0.25, 0.5) gives s = 0.25, t =
                // 0.5 and the point (25, 50).
                const float s = (du * dv2 - du2 * dv) / det;
                const float t = (du1 * dv - du * dv1) / det;
                const float x = v[0]->pos.x + s * (v[1]->pos.x - v[0]->pos.x) + t * (v[2]->pos.x - v[0]->pos.x);
                const float y = v[0]->pos.y + s * (v[1]->pos.y - v[0]->pos.y) + t * (v[2]->pos.y - v[0]->pos.y);
                qx0 = std::min(qx0, x);
                qy0 = std::min(qy0, y);
                qx1 = std::max(qx1, x);
                qy1 = std::max(qy1, y);
              }
              // The covered range is a rectangle around part of the triangle, so its corners may
              // lie outside it; the triangle's own box cuts them back.
              box = intersect(box, pixels_of(qx0, qy0, qx1, qy1, geometry));
            }
          }
          box = intersect(box, clip);
          if (!box.empty()) boxes.push_back(box);
        }
      }
    }
  }
  return boxes;
}

FrameDamage merge_damage(FrameDamage damage, std::int32_t width, std::int32_t height) {
  // A full redraw carries no boxes.
  if (damage.full) return FrameDamage{true, {}};
  const PixelBox screen{0, 0, width, height};
  std::vector<PixelBox> boxes;
  for (const PixelBox& box : damage.boxes) {
    // Cutting comes first, so parts off the screen neither pull boxes together nor count towards
    // the area.
    const PixelBox inside = intersect(box, screen);
    if (!inside.empty()) boxes.push_back(inside);
  }
  // The search starts over after each merge, because the grown box may now reach one it missed.
  // With 0–10, 30–40 and 15–25 in a row, the first and third join to 0–25, which then reaches 30.
  // Each merge removes a box, so the loop ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        if (!overlaps_near(boxes[i], boxes[j])) continue;
        boxes[i] = unite(boxes[i], boxes[j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
  if (boxes.size() > most_boxes) {
    PixelBox all;
    for (const PixelBox& box : boxes) all = unite(all, box);
    boxes.assign(1, all);
  }
  // No two boxes overlap by now, so no pixel is counted twice. On a 1000 × 1000 framebuffer, boxes
  // of 700,000 pixels together give a full redraw, and 500,000 keep the boxes.
  std::int64_t area = 0;
  for (const PixelBox& box : boxes) area += box.area();
  if (static_cast<double>(area) >= whole_share * static_cast<double>(screen.area())) return FrameDamage{true, {}};
  return FrameDamage{false, std::move(boxes)};
}

}  // namespace tavelu::ui
