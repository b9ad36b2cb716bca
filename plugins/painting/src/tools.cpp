// The tool table's entries: the tool state, contact events and the dab walk
// along the pen path.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <numbers>

#include "detail/dab_walk.h"
#include "detail/symmetry.h"
#include "detail/tool_state.h"
#include "entries.h"
#include "tavelu/repeatable_math.h"
#include "tavelu/support/guard.h"

namespace tavelu::painting::detail {

// Runs a tool contact from pen down to pen up and turns its samples into evenly spaced dabs.
// handle_tool_event checks the host table and passes the event to run_down, run_move or
// finish_contact, which share the contact and stabilizer kept in ToolState. ContactRunner does the
// painting: walk finds where dabs fall, emit applies the random variation and fan_out renders the
// mirrored copies. The host table is bound anew for each event and unbound afterwards. A failure
// or exception on the way drops the contact and gives its tiles back.
uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

}  // namespace tavelu::painting::detail

namespace tavelu::painting {

namespace {

using namespace detail;

constexpr uint32_t kGolden = 0x9E3779B9u;

// Variation draws are f64: u(x) is exact in f64 and so is each product.
double unit(uint32_t x) { return static_cast<double>(hash32(x) >> 8) / 16777216.0; }

// Converting an out-of-range double to an integer is undefined in C++, so NaN becomes 0 and large
// values stop at the limits before the cast.
int32_t saturating_round(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

// False for NaN as well, so walk fails on such a coordinate instead of stepping along it.
bool within_walk(double coordinate) { return std::fabs(coordinate) <= kMaxWalkCoordinate; }

bool painting_tool(uint32_t tool) { return tool == TAVELU_TOOL_BRUSH || tool == TAVELU_TOOL_ERASER; }

uint8_t grey_of(uint32_t color) {
  const uint32_t r = (color >> 16) & 0xFF;
  const uint32_t g = (color >> 8) & 0xFF;
  const uint32_t b = color & 0xFF;
  return static_cast<uint8_t>((54 * r + 183 * g + 19 * b + 128) >> 8);
}

class ContactRunner {
 public:
  ContactRunner(ToolState& state, Contact& contact) : state_(state), contact_(contact) {}

  // Turns a pressure into dab parameters with the settings stored at pen down, so changes to the
  // caller's record don't reach a running stroke.
  DabParams response(double pressure) const {
    const StrokeSettings& s = contact_.settings;
    PressureParameters parameters{};
    parameters.size = s.radius;
    parameters.opacity = s.opacity;
    parameters.pressure_size = (s.pressure_flags & TAVELU_PRESSURE_SIZE) ? 1u : 0u;
    parameters.pressure_opacity = (s.pressure_flags & TAVELU_PRESSURE_OPACITY) ? 1u : 0u;
    parameters.minimum_size = s.minimum_radius;
    parameters.minimum_opacity = contact_.minimum_opacity;
    parameters.gamma = s.pressure_gamma;
    parameters.curve = contact_.curve;
    const PressureResponse r =
        apply_pressure_curve(static_cast<float>(pressure), contact_.pen ? 1 : 0, &parameters);
    DabParams dab;
    dab.radius = r.size;
    dab.opacity = r.opacity;
    dab.hardness = s.hardness;
    dab.color = s.color;
    dab.erasing = contact_.erasing ? 1 : 0;
    return dab;
  }

  // Starts the spacing afresh at a point. Callers follow it with emit at the same place, since the
  // next dab is then due a full step later.
  void place_anchor(double x, double y, const DabParams& params) {
    contact_.anchor = Anchor{true, x, y, params};
    contact_.carried = 0.0;
  }

  double step_for(float radius) const {
    // Spacing is a fraction of the diameter: radius 10 at 0.11 gives 2.2 pixels, or 1.1 for a tip
    // of roundness 0.5. The floor of half a pixel bounds the number of dabs for tiny tips.
    double step = 2.0 * static_cast<double>(radius) * static_cast<double>(contact_.spacing);
    const TipGeometry& g = contact_.geometry;
    if (g.shape != 0 || g.roundness < 1.0f) step *= static_cast<double>(g.roundness);
    return std::max(step, 0.5);
  }

  // Walks from the anchor to (bx, by), placing dabs at the spacing.
  void walk(double bx, double by, const DabParams& next) {
    Anchor& anchor = contact_.anchor;
    if (!anchor.exists) {
      anchor = Anchor{true, bx, by, next};
      return;
    }
    const double ax = anchor.x;
    const double ay = anchor.y;
    const DabParams before = anchor.params;
    if (!within_walk(ax) || !within_walk(ay) || !within_walk(bx) || !within_walk(by)) {
      // No pen is that far off the canvas; along such a path (or an infinite
      // one) dab positions are no longer exact, and counting the steps would
      // not end.
      contact_.target.failed = true;
      return;
    }
    const double e = tavelu_hypot(bx - ax, by - ay);
    const double step = step_for(next.radius);
    // The stroke becomes visible within less than one step. A dab is placed at once, as waiting
    // for the spacing would delay the visible start.
    if (next.opacity > 0.0f && e < step && before.opacity <= 0.0f) {
      place_anchor(bx, by, next);
      emit(bx, by, next);
      return;
    }
    // Too short to walk: the new parameters are taken over and the carried distance stays as it
    // is.
    if (e < 0.0001) {
      anchor = Anchor{true, bx, by, next};
      return;
    }
    const double carried = contact_.carried;
    // Distance from the anchor to the first dab. It is held at 0 because a shrinking radius can
    // make the step smaller than what is already carried.
    const double u = std::max(step - carried, 0.0);
    // A growing radius lengthens the step and could keep pushing the next dab away. With spacing
    // 0.25, radius 10 to 12, carried 4 and e = 1.5, the new step of 6 isn't reached, but the old
    // step of 5 is, so a dab is placed now.
    if (e < u && next.opacity > 0.0f && contact_.spacing <= 0.5f && next.radius > before.radius &&
        e + carried >= step_for(before.radius)) {
      place_anchor(bx, by, next);
      emit(bx, by, next);
      return;
    }
    walk_dabs(WalkSegment{ax, ay, bx, by, e, u, step}, before, next);
    // The rest after the last dab. With step 2, carried 0.5 and e = 5, dabs fall at 1.5 and 3.5,
    // and 5.5 mod 2 leaves 1.5.
    contact_.carried = std::fmod(e + carried, step);
    anchor = Anchor{true, bx, by, next};
  }

  // The dabs of a segment, radius and opacity interpolated from `before` to
  // `next`. Only those that can reach the canvas are emitted; the variation
  // counter still advances over the others as if they were.
  void walk_dabs(const WalkSegment& segment, const DabParams& before, const DabParams& next) {
    const int64_t count = segment.count();
    if (count == 0) return;
    // Radius and opacity are interpolated; hardness, color and erasing come from the end of the
    // segment.
    auto dab_at = [&](int64_t k) {
      const double v = segment.fraction(k);
      DabParams dab = next;
      dab.radius = static_cast<float>(before.radius + (next.radius - before.radius) * v);
      dab.opacity = static_cast<float>(before.opacity + (next.opacity - before.opacity) * v);
      return dab;
    };
    auto emit_at = [&](int64_t k) {
      const double v = segment.fraction(k);
      emit(segment.ax + (segment.bx - segment.ax) * v, segment.ay + (segment.by - segment.ay) * v, dab_at(k));
    };
    // The dabs emit() counts: radius and opacity above 0, each monotone in k.
    DabRange counted{};
    const bool varied = contact_.variation_mode != VariationMode::off;
    if (varied) {
      const DabRange sized = monotone_range(count, [&](int64_t k) { return dab_at(k).radius > 0.0f; });
      const DabRange visible = monotone_range(count, [&](int64_t k) { return dab_at(k).opacity > 0.0f; });
      // A dab counts when it has both size and opacity, so the two ranges are intersected. This
      // must match the early return in emit, or the counter would depend on which dabs were near
      // the canvas.
      counted = DabRange{std::max(sized.begin, visible.begin), std::min(sized.end, visible.end)};
      if (counted.begin >= counted.end) counted = DabRange{};
    }
    auto skip_to = [&](int64_t& k, int64_t target) {
      if (varied && target > k) {
        // Counts the part of k..target that lies in the counted range. With counted 3..10, k = 0
        // and target = 6, the counter moves on by 3.
        const int64_t skipped = std::min(target, counted.end) - std::max(k, counted.begin);
        if (skipped > 0) contact_.dab_counter += static_cast<uint32_t>(static_cast<uint64_t>(skipped));
      }
      // k never goes back, so where ranges overlap a dab is still emitted once.
      k = std::max(k, target);
    };
    DabRange found[4];
    const uint32_t found_count =
        dabs_near_canvas(segment, dab_reach(before, next), contact_.target.canvas_width,
                         contact_.target.canvas_height, Mirrors{contact_.symmetry, contact_.axis_x, contact_.axis_y},
                         found);
    // Room for the four ranges that found can hold and the one that supplies the seed.
    DabRange near[5];
    uint32_t ranges = 0;
    // An unseeded variation takes its seed from the first counted dab,
    // wherever it lies.
    if (contact_.variation_mode == VariationMode::unseeded && counted.begin < counted.end) {
      near[ranges++] = DabRange{counted.begin, counted.begin + 1};
    }
    for (uint32_t i = 0; i < found_count; ++i) near[ranges++] = found[i];
    // The loop below moves forward through the segment, so the ranges have to be in order of their
    // start.
    sort_ranges(near, ranges);
    int64_t k = 0;
    for (uint32_t r = 0; r < ranges && !contact_.target.failed; ++r) {
      skip_to(k, near[r].begin);
      for (; k < near[r].end && !contact_.target.failed; ++k) emit_at(k);
    }
    // Counts the dabs after the last range too, so the next segment continues with the right
    // number.
    if (!contact_.target.failed) skip_to(k, count);
  }

  // How far from its position a dab of the segment can paint: the long
  // semi-axis, rotated and scattered, with a pixel of rounding.
  double dab_reach(const DabParams& before, const DabParams& next) const {
    // fmax passes over a NaN operand, and the 0.5 keeps a minimum size. Radius 20 with scatter 1
    // gives 20 * 2 * 1.414 + 4, about 60.6 pixels.
    const double radius = std::fmax(std::fmax(before.radius, next.radius), 0.5);
    const Variation& var = contact_.variation;
    const double scatter = contact_.variation_mode != VariationMode::off ? var.scatter : 0.0;
    return radius * (1.0 + scatter) * std::numbers::sqrt2 + 4.0;
  }

  void emit(double x, double y, DabParams dab) {
    TipGeometry geometry = contact_.geometry;
    if (contact_.variation_mode != VariationMode::off) {
      DabTarget& target = contact_.target;
      if (target.failed || !(dab.radius > 0.0f) || !(dab.opacity > 0.0f)) return;
      const Variation& var = contact_.variation;
      if (contact_.variation_mode == VariationMode::unseeded) {
        // The seed comes from the first dab's position in sixteenths of a pixel, so a stroke with
        // the same start and seed repeats its variation.
        const auto sx = static_cast<uint32_t>(saturating_round(16.0 * x));
        const auto sy = static_cast<uint32_t>(saturating_round(16.0 * y));
        contact_.stroke_hash = hash32(hash32(sx) ^ std::rotl(hash32(sy), 16) ^ var.seed);
        contact_.variation_mode = VariationMode::seeded;
      }
      // Taken before anything is drawn at random, so a dab's look depends on its number and the
      // stroke hash, not on what was rendered before it.
      const uint32_t n = contact_.dab_counter++;
      const uint32_t key = contact_.stroke_hash + n * kGolden;
      // A separate salt per property makes the draws independent of their order; leaving one out
      // doesn't change the others.
      auto draw = [key](uint32_t salt) { return unit(key ^ salt); };
      const double angle = draw(0x02E5BE93u) * 2.0 * std::numbers::pi;
      // The square root spreads the dabs evenly over the disk's area; without it they would crowd
      // at the center. The distance uses the radius before its own variation below.
      const double distance = std::sqrt(draw(0x68BC21EBu)) * var.scatter * dab.radius;
      double cos_angle = 0, sin_angle = 0;
      tavelu_sincos(angle, &sin_angle, &cos_angle);
      x += cos_angle * distance;
      y += sin_angle * distance;
      dab.radius = static_cast<float>(dab.radius * (1.0 - draw(0x967A889Bu) * var.size));
      dab.opacity = static_cast<float>(dab.opacity * (1.0 - draw(0x368CC8B7u) * var.opacity));
      if (var.angle != 0.0f) {
        // Maps the draw to -1..1, so the tip turns either way by at most var.angle. The turn is
        // added to the copied geometry by the angle sum formulas and doesn't build up from dab to
        // dab.
        const double turn = (2.0 * draw(0xB5297A4Du) - 1.0) * var.angle;
        double c = 0, s = 0;
        tavelu_sincos(turn, &s, &c);
        const double cosine = geometry.cosine;
        const double sine = geometry.sine;
        geometry.cosine = static_cast<float>(cosine * c - sine * s);
        geometry.sine = static_cast<float>(sine * c + cosine * s);
      }
      if (var.color != 0.0f && !target.mask_painting && !contact_.erasing) {
        // With stroke opacity the whole stroke shares one color shift, keyed by its hash;
        // otherwise each dab gets its own.
        const uint32_t m = target.stroke_opacity ? contact_.stroke_hash : key;
        const auto w = static_cast<uint32_t>(std::round(unit(m ^ 0x1B56C4E9u) * var.color * 65535.0));
        uint32_t color = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t channel = (dab.color >> shift) & 0xFF;
          const uint32_t goal = (var.color_target >> shift) & 0xFF;
          // Mixes in 16-bit weights, rounded to nearest. Channel 200 towards 100 with w = 16384
          // gives 175.
          color |= ((channel * (65535 - w) + goal * w + 0x7FFF) / 0xFFFF) << shift;
        }
        dab.color = color;
      }
    }
    fan_out(x, y, dab, geometry);
  }

  void fan_out(double x, double y, const DabParams& dab, const TipGeometry& geometry) {
    DabInstance instances[4];
    const uint32_t count =
        symmetry_instances(contact_.symmetry, contact_.axis_x, contact_.axis_y, x, y, geometry, instances);
    // Stops at the first failed render; the failed flag then ends the contact in run_event.
    for (uint32_t i = 0; i < count && !contact_.target.failed; ++i) {
      render_dab(contact_.target, instances[i].x, instances[i].y, dab, instances[i].geometry,
                 geometry.sine, instances[i].mirror);
    }
  }

  // Brings the stroke to the last real pen point, then forgets it.
  void walk_to_raw() {
    Stabilizer& stabilizer = state_.stabilizer;
    // The stabilized path trails behind the pen, and this closes the gap. Invalidating afterwards
    // means a second call, such as at pen up after a zero-pressure move, draws nothing.
    if (stabilizer.raw.valid) walk(stabilizer.raw.x, stabilizer.raw.y, response(stabilizer.raw.pressure));
    stabilizer.invalidate();
  }

 private:
  ToolState& state_;
  Contact& contact_;
};

// Needed before anything is rendered in an event, because handle_tool_event clears the host
// pointer when it returns.
void bind_contact_target(ToolState& state, const ToolHostTable* host) {
  Contact& contact = *state.contact;
  contact.target.host = host;
  contact.target.clip_mask = state.options.has_clip_mask ? &contact.clip_mask : nullptr;
  contact.target.tiles = &state.tiles;
}

// Unlike finish_contact this paints nothing more. It also works when there is no contact.
void drop_contact(ToolState& state) {
  state.contact.reset();
  state.tiles.release_to_pool();
  state.stabilizer.invalidate();
}

// Ends the contact: the final walk, then the tiles go back to the pool.
bool finish_contact(ToolState& state) {
  Contact& contact = *state.contact;
  if (contact.tool != TAVELU_TOOL_HAND) ContactRunner(state, contact).walk_to_raw();
  // Read before the reset, which destroys the contact this reference points to.
  const bool failed = contact.target.failed;
  state.contact.reset();
  state.tiles.release_to_pool();
  return !failed;
}

bool run_down(ToolState& state, uint32_t tool, const ToolSample& sample, const StrokeSettings* settings,
              const ToolHostTable* host, ToolEventResult& result) {
  // A second down during a contact is an error, and the caller then drops the running contact as
  // well.
  if (tool < TAVELU_TOOL_BRUSH || tool > TAVELU_TOOL_ZOOM || state.contact) return false;
  const OptionValues& options = state.options;
  if (settings == nullptr) return false;
  // The smallest pressure size is a fraction of the radius. Outside 0..1 a
  // light touch would make dabs far larger than the radius while the walk
  // still spaces them by the pen's radius, so a short move could paint the
  // canvas over millions of times.
  const float minimum_radius = settings->minimum_radius;
  if (painting_tool(tool) && !(minimum_radius >= 0.0f && minimum_radius <= 1.0f)) return false;
  // The host's largest brush: beyond it one move could repaint the canvas
  // at every half pixel. Smaller radii than the host's cost nothing more
  // and render as half-pixel dabs.
  if (painting_tool(tool) && !(settings->radius <= static_cast<float>(TAVELU_BRUSH_RADIUS_MAX))) return false;
  if (painting_tool(tool) && options.has_clip_mask &&
      (options.clip_mask.width != sample.canvas_width || options.clip_mask.height != sample.canvas_height))
    return false;

  // Picks a color without creating a contact, so the moves and the up that follow are accepted and
  // ignored.
  if (tool == TAVELU_TOOL_EYEDROPPER) {
    if (host->sample_contact_color == nullptr) return false;
    uint32_t color = settings->color;
    if (host->sample_contact_color(host->user_data, sample.x, sample.y, &color) != 0) return false;
    result.flags |= TAVELU_RESULT_COLOR_PICKED;
    result.color = color;
    return true;
  }
  if (tool == TAVELU_TOOL_ZOOM) {
    // The two factors are inverses, so zooming in and then out returns to the same zoom away from
    // the limits.
    const float factor = (sample.buttons & TAVELU_BUTTON_ERASER) ? 0.8f : 1.25f;
    const float zoom = std::clamp(sample.zoom * factor, 0.02f, 32.0f);
    result.flags |= TAVELU_RESULT_VIEW_CHANGED;
    result.zoom = zoom;
    // Keeps the touched point in place for a view that scales about the canvas center. On a canvas
    // 1000 wide, going from 1.0 to 1.25 at x = 300 pans by 0.25 * (500 - 300) = 50. At a zoom
    // limit the difference, and so the pan, is 0.
    result.pan_dx = (zoom - sample.zoom) * (static_cast<float>(sample.canvas_width) * 0.5f - sample.x);
    result.pan_dy = (zoom - sample.zoom) * (static_cast<float>(sample.canvas_height) * 0.5f - sample.y);
    return true;
  }
  // Stroke opacity needs the pixels from before the stroke and the tiles; both are settled before
  // a contact exists.
  if (painting_tool(tool) && options.stroke_opacity) {
    if (!host_offers_origin(host, options.mask_painting)) return false;
    if (!state.tiles.prepare(sample.canvas_width, sample.canvas_height)) return false;
  }

  Contact& contact = state.contact.emplace();
  contact.tool = tool;
  contact.latest = sample;
  contact.variation = options.variation;
  contact.variation_mode = options.variation.enabled ? VariationMode::unseeded : VariationMode::off;
  contact.geometry = TipGeometry{options.tip_shape, options.roundness, options.cosine, options.sine};
  contact.tip = options.tip;
  contact.texture = options.texture;
  contact.spacing = options.spacing;
  contact.symmetry = options.symmetry;
  // The options hold the axis as a fraction of the canvas; the dabs need pixels.
  contact.axis_x = static_cast<double>(options.symmetry_x) * sample.canvas_width;
  contact.axis_y = static_cast<double>(options.symmetry_y) * sample.canvas_height;
  contact.clip_mask = options.clip_mask;
  contact.settings = *settings;
  contact.curve = options.curve;
  contact.minimum_opacity = options.minimum_opacity;
  contact.pen = (sample.buttons & TAVELU_BUTTON_PEN) != 0;
  contact.erasing = tool == TAVELU_TOOL_ERASER || (sample.buttons & TAVELU_BUTTON_ERASER) != 0;
  contact.adaptive = options.adaptive_stabilizer;
  DabTarget& target = contact.target;
  target.canvas_width = sample.canvas_width;
  target.canvas_height = sample.canvas_height;
  target.mask_painting = options.mask_painting;
  target.alpha_lock = options.alpha_lock;
  target.stroke_opacity = options.stroke_opacity;
  target.flow = options.flow;
  // Plain pointers into the references the contact holds, which keep the tip and texture alive for
  // the stroke.
  target.tip = contact.tip.get();
  target.texture = contact.texture.get();
  // A mask has one channel, so the color is reduced to its grey, both in the target and in the dab
  // color.
  if (options.mask_painting) {
    target.grey = grey_of(settings->color);
    contact.settings.color = target.grey;
  }
  // Comes after the clip mask has been copied in and before the first dab, which needs the host.
  bind_contact_target(state, host);

  if (tool == TAVELU_TOOL_HAND) {
    result.flags |= TAVELU_RESULT_VIEW_CHANGED;
    result.zoom = sample.zoom;
    return true;
  }
  // The first dab lies at the raw position; smoothing begins with the moves.
  state.stabilizer.start(sample.x, sample.y, sample.pressure, sample.time);
  ContactRunner runner(state, contact);
  const DabParams params = runner.response(sample.pressure);
  runner.place_anchor(sample.x, sample.y, params);
  runner.emit(sample.x, sample.y, params);
  return true;
}

bool run_move(ToolState& state, uint32_t tool, const ToolSample& sample, const ToolHostTable* host,
              ToolEventResult& result) {
  // Without a contact there is nothing to do, as after a color pick, a zoom or a failed stroke.
  if (!state.contact) return true;
  Contact& contact = *state.contact;
  if (tool != contact.tool) return false;
  bind_contact_target(state, host);
  if (contact.tool == TAVELU_TOOL_HAND) {
    result.flags |= TAVELU_RESULT_VIEW_CHANGED;
    result.zoom = sample.zoom;
    result.pan_dx = sample.view_x - contact.latest.view_x;
    result.pan_dy = sample.view_y - contact.latest.view_y;
  } else {
    ContactRunner runner(state, contact);
    Stabilizer& stabilizer = state.stabilizer;
    float pressure = sample.pressure;
    // Pens often report zero pressure when lifted. Reusing the last pressure keeps the stroke's
    // end from thinning out to nothing.
    if (sample.phase == TAVELU_PHASE_UP && pressure == 0.0f) pressure = contact.latest.pressure;
    const ToolSample& latest = contact.latest;
    // A pen that reports no pressure in mid-contact has left the surface: the stroke is brought to
    // its last raw point and rests there.
    if (contact.pen && pressure == 0.0f) {
      runner.walk_to_raw();
    } else if (contact.pen && contact.adaptive && latest.phase == TAVELU_PHASE_DOWN &&
               latest.pressure == 0.0f) {
      // The down sample had no pressure yet, so the stroke really begins here. Smoothing restarts
      // at this point instead of pulling from the old one.
      stabilizer.start(sample.x, sample.y, pressure, sample.time);
      stabilizer.velocity_x = 0.0;
      stabilizer.velocity_y = 0.0;
      const DabParams params = runner.response(pressure);
      runner.place_anchor(sample.x, sample.y, params);
      runner.emit(sample.x, sample.y, params);
    } else {
      stabilizer.filter(sample.x, sample.y, pressure, sample.time, contact.settings.stabilizer, contact.adaptive);
      const DabParams params = runner.response(stabilizer.filtered.pressure);
      // Pressure returns after a pause in the contact. A new anchor and dab begin here, so no line
      // is drawn across the gap.
      if (contact.pen && latest.phase == TAVELU_PHASE_MOVE && latest.pressure == 0.0f) {
        runner.place_anchor(stabilizer.filtered.x, stabilizer.filtered.y, params);
        runner.emit(stabilizer.filtered.x, stabilizer.filtered.y, params);
      } else {
        runner.walk(stabilizer.filtered.x, stabilizer.filtered.y, params);
      }
    }
  }
  // Stored last, since the branches above compare the new sample with the previous one.
  contact.latest = sample;
  if (sample.phase == TAVELU_PHASE_UP) return finish_contact(state);
  return true;
}

int32_t run_event(ToolState& state, uint32_t tool, const ToolSample& sample, const StrokeSettings* settings,
                  const ToolHostTable* host, ToolEventResult& result) {
  // The size is tested first, because a shorter host table has no lease_target_mask field to read.
  if (painting_tool(tool) && state.options.mask_painting &&
      (host->header.size < TAVELU_TOOL_HOST_SIZE_A8 || host->lease_target_mask == nullptr))
    return 1;
  bool ok = false;
  switch (sample.phase) {
    case TAVELU_PHASE_DOWN:
      ok = run_down(state, tool, sample, settings, host, result);
      break;
    case TAVELU_PHASE_MOVE:
    case TAVELU_PHASE_UP:
      ok = run_move(state, tool, sample, host, result);
      break;
    case TAVELU_PHASE_CANCEL:
      if (state.contact) {
        bind_contact_target(state, host);
        // A cancel ends like a pen up: the last stretch is painted and what was painted stays.
        ok = finish_contact(state);
      } else {
        ok = true;
      }
      break;
    default:
      ok = false;
  }
  if (!ok) return 1;
  // Color pick, zoom and a finished contact end here without the painting or hand flag.
  if (!state.contact) return 0;
  if (state.contact->target.failed) return 1;
  result.flags |= state.contact->tool == TAVELU_TOOL_HAND ? TAVELU_RESULT_HAND : TAVELU_RESULT_PAINTING;
  return 0;
}

}  // namespace

ToolState* create_tool_state() {
  // The table has no failure value for a new state.
  ToolState* state = new (std::nothrow) ToolState();
  if (state == nullptr) std::abort();
  return state;
}

void destroy_tool_state(ToolState* state) { delete state; }

int32_t handle_tool_event(ToolState* state, uint32_t tool, const ToolSample* sample,
                          const StrokeSettings* settings, const ToolHostTable* host,
                          ToolEventResult* result) {
  if (state == nullptr || sample == nullptr || host == nullptr || result == nullptr) return 1;
  // The table must reach at least through the RGBA part; later fields are checked where they are
  // needed.
  if (host->header.version != TAVELU_ABI_VERSION || host->header.size < TAVELU_TOOL_HOST_SIZE_RGBA) return 1;
  *result = ToolEventResult{};
  // A throw ends the contact like any other failure.
  const int32_t status =
      support::guard(int32_t{1}, [&] { return run_event(*state, tool, *sample, settings, host, *result); });
  // One place cleans up after errors and exceptions alike, so the next down finds no stale
  // contact.
  if (status != 0) drop_contact(*state);
  if (state->contact) state->contact->target.host = nullptr;  // the table lives for this call only
  return status;
}

uint32_t normalize_tool_options(ToolState* state, const ToolOptions* options) {
  if (state == nullptr || options == nullptr) return 1;
  OptionValues values;
  // The new values are built apart and moved in on success, so a refused record leaves the current
  // options unchanged. The third argument tells whether no contact is active.
  if (!normalize_option_record(options, state->options, !state->contact.has_value(), values)) return 1;
  state->options = std::move(values);
  return 0;
}

}  // namespace tavelu::painting
