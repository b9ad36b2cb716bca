#pragma once
// Hand-over between threads: a bounded queue with many senders and one
// receiver (a sender may wait for room or not), and a one-shot slot that
// carries a single answer back. Each side sees when the other has gone, so
// nobody waits for a party that left.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tavelu {

enum class SendStatus : std::uint8_t { sent, full, disconnected };
enum class ReceiveStatus : std::uint8_t { received, empty, disconnected };

namespace detail {

template <typename T>
struct ChannelState {
  explicit ChannelState(std::size_t limit) : capacity(limit) {}
  std::mutex mutex;
  // Told of every item sent and of every sender that goes.
  std::condition_variable changed;
  // Told of every item taken and of the receiver going.
  std::condition_variable taken;
  std::deque<T> items;
  std::size_t capacity;
  std::size_t senders = 1;
  bool receiver_alive = true;
};

template <typename T>
struct OneShotState {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<T> value;
  bool sender_alive = true;
  bool receiver_alive = true;
};

}  // namespace detail

template <typename T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Sender(const Sender& other) : state_(other.state_) {
    if (state_) {
      std::lock_guard lock(state_->mutex);
      ++state_->senders;
    }
  }
  Sender(Sender&& other) noexcept = default;
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      --state_->senders;
    }
    state_->changed.notify_all();
  }

  // Queues `item` unless the queue is full or the receiver has gone; the
  // item is moved from only when it was sent.
  SendStatus try_send(T&& item) {
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return SendStatus::disconnected;
      if (state_->items.size() >= state_->capacity) return SendStatus::full;
      state_->items.push_back(std::move(item));
    }
    state_->changed.notify_all();
    return SendStatus::sent;
  }

  // Queues `item`, waiting while the queue is full and the receiver remains;
  // the item is moved from only when it was sent.
  SendStatus send(T&& item) {
    {
      std::unique_lock lock(state_->mutex);
      state_->taken.wait(lock, [&] { return !state_->receiver_alive || state_->items.size() < state_->capacity; });
      if (!state_->receiver_alive) return SendStatus::disconnected;
      state_->items.push_back(std::move(item));
    }
    state_->changed.notify_all();
    return SendStatus::sent;
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(const Receiver&) = delete;
  Receiver(Receiver&& other) noexcept = default;
  Receiver& operator=(Receiver other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  // Queued items go with the receiver, so their one-shot senders are dropped
  // and whoever waits on them learns that no answer will come.
  ~Receiver() {
    if (!state_) return;
    std::deque<T> left;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      left.swap(state_->items);
    }
    state_->taken.notify_all();
  }

  // Never blocks. Items still queued are received after every sender has gone.
  ReceiveStatus try_receive(std::optional<T>& out) {
    {
      std::lock_guard lock(state_->mutex);
      if (state_->items.empty()) return state_->senders == 0 ? ReceiveStatus::disconnected : ReceiveStatus::empty;
      out.emplace(std::move(state_->items.front()));
      state_->items.pop_front();
    }
    state_->taken.notify_all();
    return ReceiveStatus::received;
  }

  // Waits while the queue is empty and a sender remains; never empty.
  ReceiveStatus receive(std::optional<T>& out) {
    {
      std::unique_lock lock(state_->mutex);
      state_->changed.wait(lock, [&] { return !state_->items.empty() || state_->senders == 0; });
      if (state_->items.empty()) return ReceiveStatus::disconnected;
      out.emplace(std::move(state_->items.front()));
      state_->items.pop_front();
    }
    state_->taken.notify_all();
    return ReceiveStatus::received;
  }

  // Waits while the queue is empty and a sender remains, until the deadline;
  // `empty` when the deadline passed first.
  ReceiveStatus receive_until(std::chrono::steady_clock::time_point deadline, std::optional<T>& out) {
    {
      std::unique_lock lock(state_->mutex);
      state_->changed.wait_until(lock, deadline, [&] { return !state_->items.empty() || state_->senders == 0; });
      if (state_->items.empty()) return state_->senders == 0 ? ReceiveStatus::disconnected : ReceiveStatus::empty;
      out.emplace(std::move(state_->items.front()));
      state_->items.pop_front();
    }
    state_->taken.notify_all();
    return ReceiveStatus::received;
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

template <typename T>
class OneShotSender {
 public:
  explicit OneShotSender(std::shared_ptr<detail::OneShotState<T>> state) : state_(std::move(state)) {}
  OneShotSender(const OneShotSender&) = delete;
  OneShotSender(OneShotSender&& other) noexcept = default;
  OneShotSender& operator=(OneShotSender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~OneShotSender() { release(); }

  // Hands the answer over without waiting; false when nobody waits any more.
  // The sender is used up either way.
  bool send(T value) {
    if (!state_) return false;
    bool delivered = false;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->receiver_alive) {
        state_->value.emplace(std::move(value));
        delivered = true;
      }
    }
    release();
    return delivered;
  }

 private:
  void release() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->sender_alive = false;
    }
    state_->changed.notify_all();
    state_.reset();
  }

  std::shared_ptr<detail::OneShotState<T>> state_;
};

enum class WaitStatus : std::uint8_t { received, timed_out, dropped };

template <typename T>
class OneShotReceiver {
 public:
  explicit OneShotReceiver(std::shared_ptr<detail::OneShotState<T>> state) : state_(std::move(state)) {}
  OneShotReceiver(const OneShotReceiver&) = delete;
  OneShotReceiver(OneShotReceiver&& other) noexcept = default;
  OneShotReceiver& operator=(OneShotReceiver other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~OneShotReceiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
  }

  // Waits until the answer has come, the sender has gone without one, or the
  // deadline has passed.
  WaitStatus wait_until(std::chrono::steady_clock::time_point deadline, std::optional<T>& out) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_until(lock, deadline, [&] { return state_->value.has_value() || !state_->sender_alive; });
    if (state_->value) {
      out.emplace(std::move(*state_->value));
      state_->value.reset();
      return WaitStatus::received;
    }
    return state_->sender_alive ? WaitStatus::timed_out : WaitStatus::dropped;
  }

 private:
  std::shared_ptr<detail::OneShotState<T>> state_;
};

template <typename T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> make_one_shot() {
  auto state = std::make_shared<detail::OneShotState<T>>();
  return {OneShotSender<T>(state), OneShotReceiver<T>(state)};
}

}  // namespace tavelu
