// The pen queue: a report pushed and drained, per sample, one entry at a
// time and as a move's history. A system clipboard copy of a layer (the
// PNG, the BMP file and the offer; the selection itself is a stand-in, as
// its claim costs the same few round trips at any size) against Pillow
// encoding the same pixels to PNG at its fastest level.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/clipboard/clipboard_png.h"
#include "desktop/pen/pen_queue.h"
#include "temporary_folder.h"
#include "windowing/selection_clipboard.h"

namespace tavelu {
namespace {

// Ignores both kinds of repaint request, so the queue can be built without a window and its timing
// holds no repaint work.
class NoRepaints final : public ui::RepaintRequests {
 public:
  void request_repaint() override {}
  void request_repaint_after(ui::Milliseconds) override {}
};

// Entries in contact with rising times. Position and pressure wrap at different lengths, so
// neighbours differ: entry 1025 has x 25, y 325 and pressure 0, the pressure running from 0 to
// 1024.
std::vector<windowing::PenEntry> entries(std::size_t count) {
  std::vector<windowing::PenEntry> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    out[i].x = static_cast<float>(i % 1000);
    out[i].y = static_cast<float>(i % 700);
    out[i].pressure = static_cast<std::uint32_t>(i % 1025);
    out[i].has_pressure = true;
    out[i].in_contact = true;
    out[i].time = static_cast<std::uint32_t>(i);
  }
  return out;
}

// Samples one at a time (an event each), then one drain.
void BM_PenQueuePushAndDrain(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  ui::SteadyClock clock;
  NoRepaints repaints;
  desktop::PenQueue queue(clock, repaints);
  const std::vector<windowing::PenEntry> reports = entries(count);
  // Kept outside the loop, so the same vector is handed to each drain.
  std::vector<desktop::PenSample> drained;
  for (auto _ : state) {
    // Each entry goes in as a span of one, so the cost of a push call is paid per sample, where
    // the history benchmark below spreads it over 16.
    for (const windowing::PenEntry& entry : reports)
      queue.push(std::span<const windowing::PenEntry>(&entry, 1), windowing::PenPhase::move, 0);
    benchmark::DoNotOptimize(queue.drain(drained));
    benchmark::DoNotOptimize(drained.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

// Reports of 16 history entries each, then one drain.
void BM_PenQueueHistoryAndDrain(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  ui::SteadyClock clock;
  NoRepaints repaints;
  desktop::PenQueue queue(clock, repaints);
  const std::vector<windowing::PenEntry> history = entries(16);
  std::vector<desktop::PenSample> drained;
  for (auto _ : state) {
    // A count of 64 makes 4 pushes and 4096 makes 256. The count must be a multiple of 16, or more
    // samples are pushed than are reported: 40 would push 48. The same 16 entries are sent each
    // time, so their times start again at 0 with every push.
    for (std::size_t i = 0; i < count; i += 16) queue.push(history, windowing::PenPhase::move, 0);
    benchmark::DoNotOptimize(queue.drain(drained));
    benchmark::DoNotOptimize(drained.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

// A painting-like layer: gradients, soft noise, a transparent band.
std::vector<std::uint32_t> painting(std::uint32_t side) {
  std::vector<std::uint32_t> words(std::size_t{side} * side);
  // The fixed start value gives the same picture for the same side, so the clipboard copy and
  // Pillow encode equal pixels.
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < side; ++y)
    for (std::uint32_t x = 0; x < side; ++x) {
      noise = noise * 1103515245u + 12345u;
      // The top three bits add 0 to 7, so red stays between 28 and 235. The high bits are used
      // because the low bits of such a generator repeat after a short period.
      const auto r = static_cast<std::uint32_t>(128 + 100 * std::sin(x / 97.0) + (noise >> 29));
      // As y is less than side, this stays below 255 and needs no mask when packed.
      const auto g = static_cast<std::uint32_t>(255.0 * y / side);
      const std::uint32_t b = ((x / 64 + y / 48) % 3) * 90 + (noise >> 30);
      // Diagonal bands 40 pixels wide in every 511 are fully transparent, but their colour bits
      // stay in the word.
      const std::uint32_t a = (x + y) % 511 < 40 ? 0 : 255;
      words[std::size_t{y} * side + x] = a << 24 | (r & 0xFF) << 16 | g << 8 | (b & 0xFF);
    }
  return words;
}

// Stands in for the system selection: it reports itself connected, keeps the claimed offer and has
// nothing to read back. Holding the shared pointer keeps the offer alive after publish returns,
// until the next claim replaces it.
class OfferOnly final : public windowing::SelectionTransport {
 public:
  std::shared_ptr<const windowing::SelectionOffer> offer;
  bool connected() const override { return true; }
  bool targets_registered() const override { return true; }
  Result<std::vector<std::string>, windowing::SelectionFailure> targets() override {
    return std::vector<std::string>{};
  }
  Result<std::vector<std::uint8_t>, windowing::SelectionFailure> fetch(std::string_view, std::size_t) override {
    return fail(windowing::SelectionFailure::unavailable);
  }
  Result<void, windowing::SelectionFailure> claim(std::shared_ptr<const windowing::SelectionOffer> o) override {
    offer = std::move(o);
    return {};
  }
};

void BM_ClipboardCopy(benchmark::State& state) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::uint32_t> words = painting(side);
  OfferOnly selection;
  desktop::ClipboardPng png;
  windowing::SelectionClipboard clipboard(selection, png);
  const std::string record(120, 'x');
  for (auto _ : state) {
    auto published = clipboard.publish(words, side, side, record);
    // Returning here also keeps the code after the loop from reading an offer that was not made.
    if (!published.ok()) return state.SkipWithError(published.error().c_str());
    benchmark::DoNotOptimize(selection.offer);
  }
  // Relies on the PNG being the first target of the offer.
  state.counters["png_bytes"] = static_cast<double>(selection.offer->targets[0].second.size());
  // Counts the raw pixels at four bytes each, not the encoded bytes, so the rate compares directly
  // with Pillow's.
  state.SetBytesProcessed(state.iterations() * std::int64_t{side} * side * 4);
}

void BM_PillowPng(benchmark::State& state) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::uint32_t> words = painting(side);
  bench::TemporaryFolder folder("tavelu-bench-clipboard");
  const std::string raw = (folder.path() / "raw").string();
  {
    // The stream lives in its own block so that it is flushed and closed before Python opens the
    // file.
    std::ofstream out(raw, std::ios::binary);
    for (std::uint32_t w : words) {
      // Turns an 0xAARRGGBB word into the bytes R, G, B, A whatever the machine's byte order:
      // 0xFF102030 becomes 10 20 30 FF.
      const char rgba[4] = {static_cast<char>(w >> 16), static_cast<char>(w >> 8), static_cast<char>(w),
                            static_cast<char>(w >> 24)};
      out.write(rgba, 4);
    }
  }
  // The raw file has no header, so the width and height go along as arguments.
  const std::string command = "/usr/bin/python3 " TAVELU_PILLOW_IMAGES " encode " + raw + " " +
                              std::to_string(side) + " " + std::to_string(side);
  for (auto _ : state) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return state.SkipWithError("Pillow did not run");
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    // pclose stands first in the condition so that the child is waited for even when nothing was
    // read.
    if (::pclose(pipe) != 0 || !read) return state.SkipWithError("Pillow did not run");
    // The printed number is taken as seconds and becomes the time of this pass, so starting the
    // process is not timed by this loop.
    state.SetIterationTime(std::strtod(line, nullptr));
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{side} * side * 4);
}

BENCHMARK(BM_PenQueuePushAndDrain)->Arg(64)->Arg(4096);
BENCHMARK(BM_PenQueueHistoryAndDrain)->Arg(64)->Arg(4096);
BENCHMARK(BM_ClipboardCopy)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);
// UseManualTime makes the benchmark report the times set by SetIterationTime instead of its own
// clock.
BENCHMARK(BM_PillowPng)->Arg(256)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavelu

BENCHMARK_MAIN();
