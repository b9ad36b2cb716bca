// Actions through the executor: cheap read-only queries (the document info)
// and small strokes (four samples each), on a 512 x 512 document with the
// tests' one-dab tool. Each action is also handed straight to the
// dispatcher, just before, as one step of an action would be (so a stroke
// is not journalled on its own and takes no snapshot the executor does not
// take); the difference per step is the executor's own share: lookup,
// planning with both schema checks, guards, snapshots, revision, event log
// and result record.
//
// The same four-sample stroke with the painting library the program carries,
// through execute_action, beside the library painting that stroke alone into
// a plain layer: the rest of the time per stroke is the session's (contact,
// undo tiles, damage, history).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "application/session/dispatcher.h"
#include "application/session/tool_contact.h"
#include "application/session_fixture.h"
#include "common/arguments.h"
#include "engine/contact/tool_options.h"
#include "plugins/plugin_library.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The operation as the executor hands it to its handler, inside an action.
Result<json::Value> dispatch_as_a_step(PaintingSession& session, Operation operation, const json::Value& args) {
  ++session.execution_depth;
  auto handled = dispatch_builtin_operation(session, operation, args);
  --session.execution_depth;
  return handled;
}

// Runs `count` actions through execute_action and the same operation
// through the dispatcher alone; reports actions per second and the
// executor's time per step outside the handler.
void run_actions(benchmark::State& state, const std::string& id, Operation operation, const json::Value& args) {
  const auto count = static_cast<int>(state.range(0));
  testing::SessionFixture fixture(512, 512);
  // The first call of each road makes what later calls reuse (tool
  // instances, caches); it is not timed.
  if (!dispatch_as_a_step(fixture.session, operation, args).ok() ||
      !execute_action(fixture.session, Action{id, args, {}}, false).ok()) {
    return state.SkipWithError("the first call failed");
  }
  double through_executor = 0.0;
  double handlers_alone = 0.0;
  for (auto _ : state) {
    // Interleaved, so both see a session in the same state (history size,
    // event log) and share the machine's load.
    for (int i = 0; i < count; ++i) {
      const auto direct = Clock::now();
      auto handled = dispatch_as_a_step(fixture.session, operation, args);
      handlers_alone += seconds_since(direct);
      if (!handled.ok()) return state.SkipWithError(handled.error().message.c_str());
      benchmark::DoNotOptimize(handled);
      // The action is made before the clock starts: a caller hands over
      // the one it read.
      Action action{id, args, {}};
      const auto executed = Clock::now();
      auto answer = execute_action(fixture.session, std::move(action), false);
      through_executor += seconds_since(executed);
      if (!answer.ok()) return state.SkipWithError(answer.error().message.c_str());
      benchmark::DoNotOptimize(answer);
    }
  }
  const double actions = static_cast<double>(count) * static_cast<double>(state.iterations());
  state.counters["actions_per_s"] = actions / through_executor;
  state.counters["overhead_ns_per_step"] = (through_executor - handlers_alone) / actions * 1e9;
  state.counters["handler_ns_per_step"] = handlers_alone / actions * 1e9;
}

void BM_ReadOnlyActions(benchmark::State& state) {
  run_actions(state, "canvas.info", Operation::document_info, json::Value::object());
}

json::Value small_stroke() {
  json::Value points = json::Value::array();
  for (int i = 0; i < 4; ++i)
    points.push_back(json::Value{{"x", 100 + 3 * i}, {"y", 200}, {"pressure", 0.5}, {"time", 8 * i}});
  return json::Value{{"points", points}};
}

void BM_SmallStrokes(benchmark::State& state) { run_actions(state, "canvas.stroke", Operation::stroke, small_stroke()); }

// A plain layer of the document's size that lends its pixels to the tool.
struct PlainLayer {
  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::uint32_t> pixels;

  static std::uint32_t lease(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data) {
    auto& layer = *static_cast<PlainLayer*>(user);
    RasterView view{};
    view.data = layer.pixels.data() + std::size_t{region->y} * layer.width + region->x;
    view.len = std::uint64_t{region->height - 1} * layer.width + region->width;
    view.width = region->width;
    view.height = region->height;
    view.stride = layer.width;
    view.x = region->x;
    view.y = region->y;
    return visit(data, &view);
  }
};

// The painting library on its own: the stroke's samples, then the up, each
// handed to the tool as the session hands them (same options, settings and
// tool number), over a host that only lends a plain layer.
class LibraryAlone {
 public:
  LibraryAlone(PaintingSession& session, std::shared_ptr<const plugins::PluginLibrary> library,
               std::vector<Pointer> samples)
      : session_(session), samples_(std::move(samples)),
        layer_{static_cast<std::uint32_t>(session.document.width), static_cast<std::uint32_t>(session.document.height),
               std::vector<std::uint32_t>(session.document.pixel_count(), 0)} {
    auto instance = create_tool_instance(std::move(library));
    if (!instance.ok()) return;
    instance_ = std::move(instance).value();
    const auto& options = instance_->library().tables().tool_options;
    const engine::ToolOptionsBinding binding{options ? &*options : nullptr, instance_->state()};
    if (!engine::prepare_tool_contact(binding, session.document, session.parameters, true, false).ok()) return;
    auto color = parse_hex_rgb(session.parameters.color);
    if (!color.ok()) return;
    settings_ = engine::stroke_settings_of(session.parameters, *color);
    const auto registration = session.registry->find_tool_registration(session.selected_tool);
    if (!registration) return;
    tool_number_ = registration->tool_number;
    host_.header = AbiHeader{1, TAVELU_TOOL_HOST_SIZE_RGBA};
    host_.user_data = &layer_;
    host_.lease_target_pixels = PlainLayer::lease;
    ready_ = true;
  }

  bool ready() const { return ready_; }

  bool stroke() {
    for (const Pointer& sample : samples_) {
      ToolSample event{};
      event.phase = static_cast<std::uint32_t>(sample.phase);
      event.buttons = sample.pen ? TAVELU_BUTTON_PEN : 0u;
      event.x = event.view_x = sample.x;
      event.y = event.view_y = sample.y;
      event.pressure = sample.pressure;
      event.time = sample.time;
      event.canvas_width = layer_.width;
      event.canvas_height = layer_.height;
      event.zoom = session_.view.zoom;
      ToolEventResult result{};
      const bool down = sample.phase == PointerPhase::down;
      if (instance_->table().handle_event(instance_->state(), tool_number_, &event, down ? &settings_ : nullptr,
                                          &host_, &result) != 0) {
        return false;
      }
    }
    benchmark::DoNotOptimize(layer_.pixels.data());
    return true;
  }

  // Pixels the strokes changed.
  std::size_t painted() const {
    return static_cast<std::size_t>(std::count_if(layer_.pixels.begin(), layer_.pixels.end(),
                                                  [](std::uint32_t pixel) { return pixel != 0; }));
  }

 private:
  PaintingSession& session_;
  std::vector<Pointer> samples_;
  PlainLayer layer_;
  std::unique_ptr<ToolInstance> instance_;
  StrokeSettings settings_{};
  std::uint32_t tool_number_ = 0;
  ToolHostTable host_{};
  bool ready_ = false;
};

// The same stroke's samples as canvas.stroke reads them: the points, then an up.
std::vector<Pointer> samples_of_small_stroke() {
  std::vector<Pointer> samples;
  const json::Value args = small_stroke();
  for (std::size_t i = 0; i < args["points"].size(); ++i) {
    Pointer sample;
    sample.phase = i == 0 ? PointerPhase::down : PointerPhase::move;
    sample.x = args["points"][i]["x"].get<float>();
    sample.y = args["points"][i]["y"].get<float>();
    sample.pressure = args["points"][i]["pressure"].get<float>();
    sample.time = args["points"][i]["time"].get<std::uint32_t>();
    samples.push_back(sample);
  }
  Pointer up = samples.back();
  up.phase = PointerPhase::up;
  samples.push_back(up);
  return samples;
}

// Interleaved, stroke by stroke: through execute_action, dispatched as a
// step (the same work without the executor) and the library alone.
void BM_StrokesWithThePaintingLibrary(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  auto painting = plugins::bind_plugin_library(TAVELU_PAINTING_MODULE, "painting");
  if (!painting.ok()) return state.SkipWithError(painting.error().c_str());
  testing::SessionFixture fixture(512, 512);
  fixture.registry.loaded["painting"] = std::make_shared<testing::LibraryPlugin>(*painting);
  LibraryAlone alone(fixture.session, *painting, samples_of_small_stroke());
  if (!alone.ready()) return state.SkipWithError("the painting library did not take the stroke's options");
  const json::Value args = small_stroke();
  if (!dispatch_as_a_step(fixture.session, Operation::stroke, args).ok() || !alone.stroke()) {
    return state.SkipWithError("the first stroke failed");
  }
  std::vector<double> executor, dispatched, library;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      Action action{"canvas.stroke", args, {}};
      auto start = Clock::now();
      auto answer = execute_action(fixture.session, std::move(action), false);
      executor.push_back(seconds_since(start));
      if (!answer.ok()) return state.SkipWithError(answer.error().message.c_str());
      start = Clock::now();
      auto handled = dispatch_as_a_step(fixture.session, Operation::stroke, args);
      dispatched.push_back(seconds_since(start));
      if (!handled.ok()) return state.SkipWithError(handled.error().message.c_str());
      start = Clock::now();
      const bool painted = alone.stroke();
      library.push_back(seconds_since(start));
      if (!painted) return state.SkipWithError("the painting library refused a sample");
    }
  }
  const auto median_us = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2] * 1e6;
  };
  state.counters["executor_us"] = median_us(executor);
  state.counters["dispatched_us"] = median_us(dispatched);
  state.counters["library_us"] = median_us(library);
  state.counters["executor_over_library"] = median_us(executor) / median_us(library);
  state.counters["overhead_us"] = median_us(executor) - median_us(dispatched);
  state.counters["library_painted_px"] = static_cast<double>(alone.painted());
}

BENCHMARK(BM_ReadOnlyActions)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SmallStrokes)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StrokesWithThePaintingLibrary)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
