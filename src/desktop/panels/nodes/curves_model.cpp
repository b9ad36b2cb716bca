/*
 * Holds the rules for editing a curve's points, the caching of its preview table and the ring of
 * editor states. Adding and moving points take a curve with strictly increasing inputs and keep it
 * so; callers check curve_valid before they use them. Indexes returned by an edit refer to the
 * list after that edit.
 */
#include "desktop/panels/nodes/curves_model.h"

#include <algorithm>
#include <cstring>

#include "engine/composition/adjustment_plans.h"
#include "engine/native_backend.h"

namespace tavelu::desktop::nodes {

CurvesTableSpec curves_table_spec(const engine::Curve& curve) { return engine::curve_request(curve); }

// Four leading words take 16 bytes, which leaves 256 of the 272 for points: 32 at two words each.
std::array<std::uint8_t, curves_table_spec_size> curves_table_spec_bytes(const engine::Curve& curve) {
  const CurvesTableSpec request = curves_table_spec(curve);
  std::array<std::uint8_t, curves_table_spec_size> bytes{};
  std::size_t at = 0;
  const auto put = [&](std::uint32_t word) {
    // Lowest byte first whatever the host's order: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes[at++] = static_cast<std::uint8_t>(word >> shift);
  };
  put(request.header.version);
  put(request.header.size);
  put(request.point_count);
  put(request.interpolation);
  for (const CurvePoint& point : request.points) {
    put(point.input);
    put(point.output);
  }
  return bytes;
}

bool curve_valid(const engine::Curve& curve) {
  if (curve.points.size() < 2 || curve.points.size() > max_curve_points) return false;
  // Equal inputs fail too: 0, 100, 100 is invalid, as one input would have two outputs.
  for (std::size_t k = 1; k < curve.points.size(); ++k)
    if (curve.points[k].input <= curve.points[k - 1].input) return false;
  return true;
}

bool curve_is_default(const engine::Curve& curve) { return curve == engine::Curve{}; }

bool curves_are_default(const engine::Curves& curves) { return curves == engine::default_curves(); }

std::optional<PointHit> nearest_point(const std::vector<std::pair<float, float>>& points, float x, float y) {
  std::optional<PointHit> best;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const float dx = points[k].first - x;
    const float dy = points[k].second - y;
    const float d = dx * dx + dy * dy;
    // The strict comparison keeps the earlier point on a tie. Without points the result stays
    // empty.
    if (!best || d < best->distance_squared) best = PointHit{k, d};
  }
  return best;
}

std::optional<std::size_t> add_curve_point(engine::Curve& curve, std::uint8_t input, std::uint8_t output) {
  if (curve.points.size() >= max_curve_points) return std::nullopt;
  // The binary search needs sorted inputs. For input 64 among 0, 128 and 255 it stops at 128, so
  // the new point gets index 1.
  const auto at = std::lower_bound(curve.points.begin(), curve.points.end(), input,
                                   [](const engine::CurvePoint& point, std::uint8_t value) { return point.input < value; });
  if (at != curve.points.end() && at->input == input) return std::nullopt;
  // Taken before the insertion, which may invalidate the iterator.
  const auto index = static_cast<std::size_t>(at - curve.points.begin());
  curve.points.insert(at, engine::CurvePoint{input, output});
  return index;
}

void move_curve_point(engine::Curve& curve, std::size_t index, int input, int output) {
  if (index >= curve.points.size()) return;
  // Between neighbours at 10 and 20 the range is 11 to 19, so a wanted 25 becomes 19. Strictly
  // increasing inputs ensure low is not above high, which std::clamp requires. The end points are
  // free up to 0 and 255.
  const int low = index == 0 ? 0 : curve.points[index - 1].input + 1;
  const int high = index + 1 == curve.points.size() ? 255 : curve.points[index + 1].input - 1;
  curve.points[index].input = static_cast<std::uint8_t>(std::clamp(std::clamp(input, low, high), 0, 255));
  curve.points[index].output = static_cast<std::uint8_t>(std::clamp(output, 0, 255));
}

std::optional<std::size_t> remove_curve_point(engine::Curve& curve, std::size_t index) {
  if (curve.points.size() <= 2 || index >= curve.points.size()) return std::nullopt;
  curve.points.erase(curve.points.begin() + static_cast<std::ptrdiff_t>(index));
  // Selects the point that took the removed one's place, or the new last one: removing index 3 of
  // four points gives 2.
  return std::min(index, curve.points.size() - 1);
}

void refresh_curve_preview(std::optional<CurvePreviewCache>& cache, const engine::Curve& curve,
                           const engine::NativeBackend* backend) {
  if (cache && cache->built_from(curve, backend)) return;
  // Starts out as the unavailable message, which stays when there is no backend or it has no
  // curves.
  CurvePreviewCache fresh{curve.points, curve.interpolation, backend, std::string(curves_renderer_unavailable)};
  if (backend != nullptr && backend->has_curves()) {
    auto table = backend->prepare_curves(curves_table_spec(curve));
    if (table.ok()) {
      fresh.outcome = table.value();
    } else {
      // A failure is cached like a table, so the same curve does not ask the backend again in each
      // frame.
      fresh.outcome = table.error();
    }
  }
  cache = std::move(fresh);
}

CurvesEditorState CurvesEditorStateRing::take(std::uint64_t key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first != key) continue;
    CurvesEditorState state = std::move(it->second);
    // Erased once its state has been moved out, and the loop is left at once because erasing
    // invalidates the iterator.
    entries_.erase(it);
    return state;
  }
  return {};
}

void CurvesEditorStateRing::put(std::uint64_t key, CurvesEditorState state) {
  // Drops an entry already under this key, so a key occurs at most once and the newest state wins.
  std::erase_if(entries_, [key](const auto& entry) { return entry.first == key; });
  entries_.emplace_back(key, std::move(state));
  while (entries_.size() > capacity) entries_.erase(entries_.begin());
}

engine::Curve& curve_of_channel(engine::Curves& curves, std::uint32_t channel) {
  switch (channel) {
    case 1:
      return curves.red;
    case 2:
      return curves.green;
    case 3:
      return curves.blue;
    // Any other number also gives the master curve.
    default:
      return curves.master;
  }
}

}  // namespace tavelu::desktop::nodes
