// Round trips through the local action service: one client sends 10,000
// small requests in a row, each on its own connection as the protocol has
// it (connect, request line, reply line, acknowledgement, close), to a
// frame that answers at once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "automation/action_service.h"
#include "platform/local_socket.h"

namespace tavelu::automation {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Drains the request channel whenever the service asks for a frame.
class InstantFrame {
 public:
  InstantFrame() : thread_([this] { run(); }) {}
  ~InstantFrame() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    woken_.notify_all();
    thread_.join();
  }
  std::function<void()> redraw() {
    return [this] {
      {
        std::lock_guard lock(mutex_);
        pending_ = true;
      }
      woken_.notify_all();
    };
  }
  void attach(RequestReceiver& requests) {
    std::lock_guard lock(mutex_);
    requests_.emplace(std::move(requests));
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
      woken_.wait(lock, [this] { return ending_ || pending_; });
      pending_ = false;
      std::optional<QueuedRequest> queued;
      while (requests_ && requests_->try_receive(queued) == ReceiveStatus::received) {
        queued->reply.send(Answer(json::Value{{"id", 3}}));
        queued.reset();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable woken_;
  bool ending_ = false;
  bool pending_ = false;
  std::optional<RequestReceiver> requests_;
  std::thread thread_;
};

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

bool read_line(platform::LocalConnection& connection, std::string& line) {
  line.clear();
  std::uint8_t buffer[4096];
  while (line.empty() || line.back() != '\n') {
    auto read = connection.read_some(buffer);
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
  if (::mkdtemp(pattern.data()) == nullptr) return state.SkipWithError("no temporary folder");
  const fs::path socket = fs::path(pattern) / "tavelu-bench";
  InstantFrame frame;
  ActionServiceOptions options;
  options.pipe_name = socket;
  options.request_redraw = frame.redraw();
  auto service = start_action_service(options);
  if (!service.ok()) return state.SkipWithError(service.error().message.c_str());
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
      if (!client.ok() || !write_all(*client, request) || !read_line(*client, reply) || !write_all(*client, "ack\n"))
        return state.SkipWithError("round trip failed");
      client->close();
      trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::nth_element(trips.begin(), trips.begin() + count / 2, trips.end());
    state.counters["requests_per_second"] = count / seconds;
    state.counters["median_round_trip_us"] = trips[count / 2];
  }
  service.value().reset();
  fs::remove_all(pattern);
}
BENCHMARK(BM_SmallRequestsInARow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavelu::automation

BENCHMARK_MAIN();
