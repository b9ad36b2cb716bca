#include "common/channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace tavelu {
namespace {

using Clock = std::chrono::steady_clock;

TEST(Channel, BoundedAndAwareOfBothEnds) {
  auto [sender, receiver] = make_channel<int>(2);
  EXPECT_EQ(sender.try_send(1), SendStatus::sent);
  EXPECT_EQ(sender.try_send(2), SendStatus::sent);
  EXPECT_EQ(sender.try_send(3), SendStatus::full);
  std::optional<int> item;
  ASSERT_EQ(receiver.try_receive(item), ReceiveStatus::received);
  EXPECT_EQ(*item, 1);
  {
    Sender<int> copy = sender;
    auto gone = std::move(sender);
  }
  // What was queued is still received once every sender has gone.
  ASSERT_EQ(receiver.try_receive(item), ReceiveStatus::received);
  EXPECT_EQ(*item, 2);
  EXPECT_EQ(receiver.try_receive(item), ReceiveStatus::disconnected);

  auto [lone, dropped] = make_channel<int>(1);
  { auto gone = std::move(dropped); }
  EXPECT_EQ(lone.try_send(1), SendStatus::disconnected);
}

// A waiting send goes on once the item ahead is taken, and gives up when the
// receiver goes.
TEST(Channel, WaitingSendResumesWhenRoomComesOrTheReceiverGoes) {
  // Named ends rather than a structured binding: clang before 16 cannot
  // capture a binding in a lambda.
  auto ends = make_channel<int>(1);
  Sender<int>& sender = ends.first;
  Receiver<int>& receiver = ends.second;
  ASSERT_EQ(sender.send(1), SendStatus::sent);
  std::thread second([&sender] { EXPECT_EQ(sender.send(2), SendStatus::sent); });
  std::optional<int> item;
  ASSERT_EQ(receiver.receive(item), ReceiveStatus::received);
  EXPECT_EQ(*item, 1);
  second.join();
  ASSERT_EQ(receiver.receive(item), ReceiveStatus::received);
  EXPECT_EQ(*item, 2);

  ASSERT_EQ(sender.send(3), SendStatus::sent);
  std::thread blocked([&sender] { EXPECT_EQ(sender.send(4), SendStatus::disconnected); });
  { auto gone = std::move(receiver); }
  blocked.join();
}

// A bounded wait takes what comes before its deadline, reports the deadline
// as empty, and learns at once when every sender has gone.
TEST(Channel, ReceiveUntilADeadline) {
  auto [sender, receiver] = make_channel<int>(1);
  std::optional<int> item;
  EXPECT_EQ(receiver.receive_until(Clock::now() + std::chrono::milliseconds(5), item), ReceiveStatus::empty);
  EXPECT_FALSE(item);
  std::thread late([&sender] { EXPECT_EQ(sender.send(7), SendStatus::sent); });
  ASSERT_EQ(receiver.receive_until(Clock::now() + std::chrono::minutes(10), item), ReceiveStatus::received);
  EXPECT_EQ(*item, 7);
  late.join();
  std::thread leaving([gone = std::move(sender)] {});
  EXPECT_EQ(receiver.receive_until(Clock::now() + std::chrono::minutes(10), item), ReceiveStatus::disconnected);
  leaving.join();
}

// Whoever waits for an answer learns at once when the answer can no longer
// come: its sender dropped, also by a receiver that goes with it queued.
TEST(OneShot, WaitEndsWhenTheSenderGoes) {
  auto far = Clock::now() + std::chrono::minutes(10);
  std::optional<int> answer;

  auto [sender, receiver] = make_one_shot<int>();
  std::thread answering([sender = std::move(sender)]() mutable { sender.send(7); });
  EXPECT_EQ(receiver.wait_until(far, answer), WaitStatus::received);
  EXPECT_EQ(answer, 7);
  answering.join();

  auto [queued_sender, waiting] = make_one_shot<int>();
  auto [requests, frame] = make_channel<OneShotSender<int>>(4);
  ASSERT_EQ(requests.try_send(std::move(queued_sender)), SendStatus::sent);
  std::thread closing([frame = std::move(frame)]() mutable { auto gone = std::move(frame); });
  EXPECT_EQ(waiting.wait_until(far, answer), WaitStatus::dropped);
  closing.join();

  auto [silent, timed] = make_one_shot<int>();
  EXPECT_EQ(timed.wait_until(Clock::now() + std::chrono::milliseconds(1), answer), WaitStatus::timed_out);
  auto [late, gone] = make_one_shot<int>();
  { auto receiver_gone = std::move(gone); }
  EXPECT_FALSE(late.send(1)) << "nobody waits any more";
}

}  // namespace
}  // namespace tavelu
