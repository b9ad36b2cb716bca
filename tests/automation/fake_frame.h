#pragma once
// Stands in for the desktop frame on the other end of the request channel:
// woken by the service's redraw request (or every few milliseconds), it
// drains the channel and answers each request as told.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "automation/queued_request.h"

namespace tavelu::automation::testing {

class FakeFrame {
 public:
  enum class Behaviour { answer, hold, drop_reply };

  FakeFrame() : thread_([this] { run(); }) {}
  FakeFrame(const FakeFrame&) = delete;
  FakeFrame& operator=(const FakeFrame&) = delete;
  ~FakeFrame() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    woken_.notify_all();
    thread_.join();
  }

  // The service's redraw handle.
  std::function<void()> redraw() {
    return [this] {
      {
        std::lock_guard lock(mutex_);
        redraw_requested_ = true;
      }
      woken_.notify_all();
    };
  }

  // The service's receiving end, which the frame owns from now on.
  void attach(RequestReceiver& requests) {
    std::lock_guard lock(mutex_);
    requests_.emplace(std::move(requests));
  }

  void set_behaviour(Behaviour behaviour) { behaviour_ = behaviour; }
  void set_answer(std::function<Answer(const Request&)> answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }

  std::vector<Request> requests_seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
      woken_.wait_for(lock, std::chrono::milliseconds(5), [this] { return ending_ || redraw_requested_; });
      redraw_requested_ = false;
      std::optional<QueuedRequest> queued;
      while (requests_ && requests_->try_receive(queued) == ReceiveStatus::received) {
        seen_.push_back(queued->request);
        switch (behaviour_.load()) {
          case Behaviour::answer: queued->reply.send(answer_(queued->request)); break;
          case Behaviour::hold: held_.push_back(std::move(*queued)); break;
          case Behaviour::drop_reply: break;
        }
        queued.reset();
      }
    }
  }

  std::optional<RequestReceiver> requests_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool ending_ = false;
  bool redraw_requested_ = false;
  std::atomic<Behaviour> behaviour_{Behaviour::answer};
  std::function<Answer(const Request&)> answer_ = [](const Request&) { return Answer(json::Value::object()); };
  std::vector<Request> seen_;
  std::vector<QueuedRequest> held_;
  std::thread thread_;
};

}  // namespace tavelu::automation::testing
