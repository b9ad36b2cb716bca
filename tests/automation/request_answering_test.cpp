// The frame's side of the request channel: each queued request answered once,
// through the executor, the listing from the registry, late ones expired.

#include "automation/request_answering.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "application/session_fixture.h"

namespace tavelu::automation {
namespace {

using Clock = std::chrono::steady_clock;

// The asking side of one request; the sending half of its reply channel goes into the queue with
// the request.
struct Queued {
  OneShotReceiver<Answer> reply;
};

Queued queue(RequestSender& sender, Request request, Clock::time_point deadline) {
  auto [reply_sender, reply_receiver] = make_one_shot<Answer>();
  // A full channel fails this check, so a test needs a channel with room for what it queues before
  // answering starts.
  EXPECT_EQ(sender.try_send(QueuedRequest{std::move(request), std::move(reply_sender), deadline}), SendStatus::sent);
  return Queued{std::move(reply_receiver)};
}

// The wait ends at the present moment, so this does not wait for a later answer: call it after
// answer_queued_requests. A missing answer fails the check and gives a null value in its place.
Answer answer_of(Queued& queued) {
  std::optional<Answer> answer;
  EXPECT_EQ(queued.reply.wait_until(Clock::now(), answer), WaitStatus::received);
  return answer ? std::move(*answer) : Answer(json::Value(nullptr));
}

TEST(RequestAnswering, DispatchListingAndExpiry) {
  application::testing::SessionFixture fixture;
  auto [sender, receiver] = make_channel<QueuedRequest>(request_channel_capacity);
  const Clock::time_point now = Clock::now();
  const Request zoom{RequestMethod::dispatch, Action{"brush.set", json::Value{{"radius", 2}}, {}}};
  // Its deadline lies one second before the frame's time, so it expires and leaves the revision at
  // 0 for the next request.
  Queued late = queue(sender, zoom, now - std::chrono::seconds(1));
  // A deadline equal to the frame's time still counts as in time.
  Queued on_time = queue(sender, zoom, now);
  // Expects revision 0, but on_time runs first and makes it 1, so this one is refused for its
  // revision and not for its deadline.
  Queued stale = queue(sender, Request{RequestMethod::dispatch, Action{"brush.set", json::Value{{"radius", 4}}, 0}},
                       now + std::chrono::seconds(30));
  Queued listing = queue(sender, Request{RequestMethod::actions, {}}, now + std::chrono::seconds(30));

  // Passing the same now that the deadlines were built from keeps the boundary case exact, however
  // long the test takes. The count of 4 includes the expired and the refused request.
  EXPECT_EQ(answer_queued_requests(fixture.session, receiver, now), 4u);
  EXPECT_EQ(answer_of(late).error(), (ActionError{"expired", "Request expired before execution"}));
  const Answer ran = answer_of(on_time);
  ASSERT_TRUE(ran.ok());
  EXPECT_EQ((*ran)["revision"], 1);
  EXPECT_EQ(answer_of(stale).error(), (ActionError{"revision_conflict", "Current revision is 1"}));
  EXPECT_EQ(fixture.session.parameters.radius, 2.0f);

  const Answer listed = answer_of(listing);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), fixture.registry.actions.size());
  const json::Value& first = (*listed)[0];
  EXPECT_EQ(first["id"], "brush.set");
  EXPECT_EQ(first["readOnly"], false);
  EXPECT_EQ(first["outputSchema"], nullptr);
  EXPECT_EQ(first["owner"], "core");
  EXPECT_EQ((*listed)[1]["id"], "canvas.info");
  EXPECT_EQ((*listed)[1]["readOnly"], true);
}

TEST(RequestAnswering, AtMostSixtyFourAFrame) {
  application::testing::SessionFixture fixture;
  // All 70 requests are queued before the first is taken out, so the channel must hold at least
  // that many.
  auto [sender, receiver] = make_channel<QueuedRequest>(request_channel_capacity + 6);
  std::vector<Queued> queued;
  for (int i = 0; i < 70; ++i)
    queued.push_back(queue(sender, Request{RequestMethod::dispatch, Action{"canvas.info", json::Value::object(), {}}},
                           Clock::now() + std::chrono::seconds(30)));
  // One call answers 64 and leaves the rest in the channel: 70 - 64 = 6 for the second call, none
  // for the third.
  EXPECT_EQ(answer_queued_requests(fixture.session, receiver), 64u);
  EXPECT_EQ(answer_queued_requests(fixture.session, receiver), 6u);
  EXPECT_EQ(answer_queued_requests(fixture.session, receiver), 0u);
}

}  // namespace
}  // namespace tavelu::automation
