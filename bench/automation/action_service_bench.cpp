// Round trips through the local action service: one client sends 10,000
// small requests in a row, each on its own connection as the protocol has
// it (connect, request line, reply line, acknowledgement, close), to the
// tests' stand-in frame, which answers as soon as the service asks for a frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "automation/action_service.h"
#include "automation/fake_frame.h"
#include "platform/local_socket.h"

namespace tavelu::automation {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Sends the whole text or returns false, going round again after partial writes: if 30 of 70 bytes
// are taken, the span shrinks to the last 40. A write that takes nothing leads to a wait, so a
// full socket doesn't make the loop spin.
bool write_all(platform::LocalConnection& connection, std::string_view text) {
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  while (!bytes.empty()) {
    auto written = connection.write_some(bytes);
    if (!written.ok()) return false;
    if (written->bytes > 0) {
      bytes = bytes.subspan(written->bytes);
    } else if (!connection.wait_writable(std::chrono::milliseconds(100)).ok()) {
      return false;
    }
  }
  return true;
}

// The newline stays in the line. Only the last byte received is tested, so this relies on the peer
// sending nothing after its newline until it gets the acknowledgement.
bool read_line(platform::LocalConnection& connection, std::string& line) {
  line.clear();
  std::uint8_t buffer[4096];
  while (line.empty() || line.back() != '\n') {
    auto read = connection.read_some(buffer);
    // A close before the newline counts as failure, even when part of a line has arrived.
    if (!read.ok() || read->state == platform::TransferState::closed) return false;
    if (read->state == platform::TransferState::would_block) {
      if (!connection.wait_readable(std::chrono::milliseconds(100)).ok()) return false;
      continue;
    }
    line.append(reinterpret_cast<const char*>(buffer), read->bytes);
  }
  return true;
}

void BM_SmallRequestsInARow(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "tavelu-bench-XXXXXX").string();
  // mkdtemp writes the real folder name over the X's in place, so from here on the pattern is the
  // path that the socket and the final removal use.
  if (::mkdtemp(pattern.data()) == nullptr) return state.SkipWithError("no temporary folder");
  const fs::path socket = fs::path(pattern) / "tavelu-bench";
  // Declared before the service, so it is destroyed after it on every return path; the service is
  // given this frame's redraw callback.
  testing::FakeFrame frame;
  frame.set_answer([](const Request&) { return Answer(json::Value{{"id", 3}}); });
  ActionServiceOptions options;
  options.pipe_name = socket;
  options.request_redraw = frame.redraw();
  auto service = start_action_service(options);
  if (!service.ok()) return state.SkipWithError(service.error().message.c_str());
  // The queue exists only once the service has started, and must be attached before the first
  // request for the frame to answer it.
  frame.attach((*service)->requests());

  const std::string request = "{\"method\":\"dispatch\",\"action\":{\"action\":\"layer.add\",\"args\":{}}}\n";
  constexpr int count = 10'000;
  std::vector<double> trips;
  for (auto _ : state) {
    trips.clear();
    const auto began = Clock::now();
    for (int i = 0; i < count; ++i) {
      const auto start = Clock::now();
      auto client = platform::connect_local_socket(socket);
      std::string reply;
      // The reply's content isn't checked, only that a full line came back. The acknowledgement
      // and the close both count towards the trip time.
      if (!client.ok() || !write_all(*client, request) || !read_line(*client, reply) || !write_all(*client, "ack\n"))
        return state.SkipWithError("round trip failed");
      client->close();
      trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    // Runs after the total time is taken, so the selection doesn't lower the rate. Index 5,000 of
    // 10,000 is the upper of the two middle values.
    std::nth_element(trips.begin(), trips.begin() + count / 2, trips.end());
    state.counters["requests_per_second"] = count / seconds;
    state.counters["median_round_trip_us"] = trips[count / 2];
  }
  // The service goes before the folder that holds its socket.
  service.value().reset();
  fs::remove_all(pattern);
}
// One iteration already makes 10,000 trips.
BENCHMARK(BM_SmallRequestsInARow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavelu::automation

BENCHMARK_MAIN();
