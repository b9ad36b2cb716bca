// 1000 soft round dabs on a 4096 x 4096 layer, radius 8, 32 and 128: our dab
// renderer through a lease host, the whole stroke through handle_event, and
// libmypaint's fixed tiled surface painting the same dabs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "detail/dab.h"
#include "detail/tool_state.h"
#include "entries.h"

#if TAVELU_BENCH_MYPAINT
extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}
#endif
#if TAVELU_BENCH_OPENMP
#include <omp.h>
#endif

namespace {

using tavelu::painting::detail::DabParams;
using tavelu::painting::detail::DabTarget;
using tavelu::painting::detail::TipGeometry;

// Side of the square layer, and also its stride in pixels, since rows are stored without padding.
// The libmypaint surface is created with the same side, so one dab path fits both engines.
constexpr uint32_t kSide = 4096;
constexpr int kDabs = 1000;
constexpr float kHardness = 0.5f;
constexpr float kOpacity = 0.6f;

struct Dab {
  double x;
  double y;
};

// Dabs a quarter of the diameter apart along rows that wrap inside the layer.
std::vector<Dab> dab_path(float radius) {
  std::vector<Dab> dabs;
  const double step = radius * 0.5;
  const double usable = kSide - 4.0 * radius - 64.0;
  for (int i = 0; i < kDabs; ++i) {
    const double along = i * step;
    const double row = std::floor(along / usable);
    // Rows are 2.5 radii apart, more than a diameter, so neighbouring rows do not touch. The
    // second fmod wraps rows back to the top: at radius 128 row 11 falls at 11 * 320 = 3520, which
    // is row 0 again, and paints over it. The 0.37 keeps the centres off whole pixels vertically.
    dabs.push_back({32.0 + 2.0 * radius + std::fmod(along, usable),
                    32.0 + 2.0 * radius + std::fmod(row * 2.5 * radius, usable) + 0.37});
  }
  return dabs;
}

// The pixels start fully transparent and are not cleared between iterations, so from the second
// iteration on the dabs blend over earlier paint.
struct Layer {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t{kSide} * kSide, 0);
  uint64_t leases = 0;  // one per dab
};

// Lease callback that hands the visitor a window straight into the layer, with no copy, and passes
// the visitor's status back. The region must lie inside the layer and have at least one row,
// because it is used without clipping.
uint32_t lease(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data) {
  auto& layer = *static_cast<Layer*>(user);
  ++layer.leases;
  RasterView view{};
  view.data = layer.pixels.data() + size_t{region->y} * kSide + region->x;
  // The last row counts only its width, not a full stride, so the length ends at the region's last
  // pixel. A 20 x 20 region gives 19 * 4096 + 20 = 77844.
  view.len = uint64_t{region->height - 1} * kSide + region->width;
  view.width = region->width;
  view.height = region->height;
  view.stride = kSide;
  // The data pointer already starts at the region's corner; x and y only tell the visitor where
  // that corner lies on the canvas.
  view.x = region->x;
  view.y = region->y;
  return visit(data, &view);
}

// The table keeps a pointer to the caller's layer, so the layer must outlive the table and must
// not move while the table is in use. Members not set here stay zero.
ToolHostTable host_for(Layer& layer) {
  ToolHostTable host{};
  host.header = AbiHeader{1, TAVELU_TOOL_HOST_SIZE_RGBA};
  host.user_data = &layer;
  host.lease_target_pixels = lease;
  return host;
}

void BM_TaveluDabs(benchmark::State& state) {
  const auto radius = static_cast<float>(state.range(0));
  const auto path = dab_path(radius);
  Layer layer;
  const ToolHostTable host = host_for(layer);
  DabTarget target;
  target.host = &host;
  target.canvas_width = kSide;
  target.canvas_height = kSide;
  DabParams dab;
  dab.radius = radius;
  dab.opacity = kOpacity;
  dab.hardness = kHardness;
  // The same colour as the 0.2, 0.4, 0.8 given to libmypaint: 0x33 is 51, and 51 / 255 = 0.2.
  dab.color = 0x3366CC;
  const TipGeometry round;
  for (auto _ : state) {
    for (const Dab& d : path) tavelu::painting::detail::render_dab(target, d.x, d.y, dab, round, 0.0f, 0);
    benchmark::DoNotOptimize(layer.pixels.data());
  }
  // Failure is read from the target once, after the timed loop, so the check adds nothing to the
  // measured time.
  if (target.failed) state.SkipWithError("a lease failed");
  state.counters["dabs_per_second"] = benchmark::Counter(double(kDabs) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TaveluDabs)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same path as one stroke through the tool table: stabilizer off, mouse
// input, spacing a quarter of the diameter. The row changes add dabs, so the
// rate counts the dabs actually leased.
void BM_TaveluStroke(benchmark::State& state) {
  const auto radius = static_cast<float>(state.range(0));
  const auto path = dab_path(radius);
  Layer layer;
  const ToolHostTable host = host_for(layer);
  ToolState* tool = tavelu::painting::create_tool_state();
  ToolOptions options{};
  options.header = AbiHeader{1, 16};
  options.spacing = 0.25f;
  tavelu::painting::normalize_tool_options(tool, &options);
  // Radius, opacity, hardness and colour match the direct dab benchmark, so the difference between
  // the two rates comes from the stroke handling and its extra dabs.
  StrokeSettings settings{radius, kOpacity, kHardness, 0x3366CC, 0.0f, 1.0f, 0.0f, 0};
  for (auto _ : state) {
    for (int i = 0; i < kDabs; ++i) {
      ToolSample sample{};
      // Every iteration is one complete stroke, down at sample 0 and up at sample 999, which lets
      // the same tool state be used again for the next iteration.
      sample.phase = i == 0 ? TAVELU_PHASE_DOWN : (i + 1 == kDabs ? TAVELU_PHASE_UP : TAVELU_PHASE_MOVE);
      sample.x = static_cast<float>(path[static_cast<size_t>(i)].x);
      sample.y = static_cast<float>(path[static_cast<size_t>(i)].y);
      sample.pressure = 1.0f;
      sample.time = static_cast<uint32_t>(i * 8);
      sample.canvas_width = kSide;
      sample.canvas_height = kSide;
      sample.zoom = 1.0f;
      ToolEventResult result{};
      // The settings go in only with the down sample; later samples pass null and continue the
      // stroke already begun.
      if (tavelu::painting::handle_tool_event(tool, 1, &sample, i == 0 ? &settings : nullptr, &host, &result) != 0)
        state.SkipWithError("stroke failed");
    }
    benchmark::DoNotOptimize(layer.pixels.data());
  }
  tavelu::painting::destroy_tool_state(tool);
  // The layer is local to this call, so its lease count covers exactly the iterations that the
  // rate's elapsed time covers. It must not be multiplied by the iteration count again.
  state.counters["dabs_per_second"] = benchmark::Counter(static_cast<double>(layer.leases), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TaveluStroke)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

#if TAVELU_BENCH_MYPAINT
// Paints the path with libmypaint on the given number of threads; 0 keeps the current OpenMP
// setting. Without OpenMP support in the build the argument has no effect.
void mypaint_dabs(benchmark::State& state, int threads) {
#if TAVELU_BENCH_OPENMP
  const int previous = omp_get_max_threads();
  if (threads > 0) omp_set_num_threads(threads);
#else
  (void)threads;
#endif
  const auto radius = static_cast<float>(state.range(0));
  const auto path = dab_path(radius);
  MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kSide, kSide);
  MyPaintSurface* base = mypaint_fixed_tiled_surface_interface(surface);
  for (auto _ : state) {
    mypaint_surface_begin_atomic(base);
    for (const Dab& d : path)
      mypaint_surface_draw_dab(base, static_cast<float>(d.x), static_cast<float>(d.y), radius, 0.2f, 0.4f, 0.8f,
                               kOpacity, kHardness, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    MyPaintRectangle roi;
    // Drawing a dab mostly queues work for the tiles it touches, and ending the atomic section
    // carries that work out. It therefore has to stay inside the timed loop, or the painting
    // itself would go unmeasured.
    mypaint_surface_end_atomic(base, &roi);
  }
  mypaint_surface_unref(base);
  state.counters["dabs_per_second"] = benchmark::Counter(double(kDabs) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
#if TAVELU_BENCH_OPENMP
  // The thread count is process-wide state. Left at 1, it would make the default-threads
  // benchmark, which runs later, single-threaded too.
  omp_set_num_threads(previous);
#endif
}

// libmypaint spreads end_atomic over OpenMP threads; single-thread is the
// like-for-like comparison, since our engine runs on the caller's thread.
void BM_MyPaintDabsSingleThread(benchmark::State& state) { mypaint_dabs(state, 1); }
void BM_MyPaintDabsDefaultThreads(benchmark::State& state) { mypaint_dabs(state, 0); }
BENCHMARK(BM_MyPaintDabsSingleThread)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MyPaintDabsDefaultThreads)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
