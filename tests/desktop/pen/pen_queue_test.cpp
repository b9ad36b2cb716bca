// The pen queue between two frames: order, pressure, the history of a move,
// overflow into a cancel marker, the counters a drain hands back, and the
// one frame request per push that makes the queue non-empty.

#include "desktop/pen/pen_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_clock.h"

namespace tavelu::desktop {
namespace {

using windowing::PenEntry;

// Both kinds of request add to one counter, so a test that expects 1 also fails if the queue asks
// for a delayed frame on top of an immediate one.
class CountingRepaints final : public ui::RepaintRequests {
 public:
  int requests = 0;
  void request_repaint() override { ++requests; }
  void request_repaint_after(ui::Milliseconds) override { ++requests; }
};

// Members are initialised in the order they are declared, so the clock and the repaint counter
// must stay above the queue that is built from them.
struct Fixture {
  test::FakeClock clock;
  CountingRepaints repaints;
  PenQueue queue{clock, repaints};
  // Kept across drains on purpose: what one drain leaves here is what the next one has to clear.
  std::vector<PenSample> drained;

  PenDrainStats drain() { return queue.drain(drained); }
};

// Defaults to a touching pen that reports half pressure (512 of 1024), so a test changes only the
// flag it is about.
PenEntry entry(float x, float y, std::uint32_t time, bool in_contact = true) {
  PenEntry e;
  e.x = x;
  e.y = y;
  e.time = time;
  e.in_contact = in_contact;
  e.has_pressure = true;
  e.pressure = 512;
  return e;
}

// A push takes its entries newest first, and the drain has to return them in the order the pen
// made them. Lifted entries drop out only when the push holds more than one entry.
TEST(PenQueue, HistoryIsQueuedOldestFirstAndLiftedEntriesArePassedOver) {
  struct Case {
    const char* name;
    std::vector<PenEntry> newest_first;
    std::vector<std::uint32_t> times;  // of the queued samples, in order
  };
  const std::vector<Case> cases = {
      {"history of 3", {entry(3, 3, 30), entry(2, 2, 20), entry(1, 1, 10)}, {10, 20, 30}},
      {"history of 1", {entry(1, 1, 10)}, {10}},
      {"a lifted entry in the history", {entry(3, 3, 30), entry(2, 2, 20, false), entry(1, 1, 10)}, {10, 30}},
      // One entry is the current report itself, queued whatever its flags.
      {"a single lifted entry", {entry(1, 1, 10, false)}, {10}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.queue.push(c.newest_first, PenPhase::move, 0);
    const PenDrainStats stats = f.drain();
    std::vector<std::uint32_t> times;
    for (const PenSample& s : f.drained) {
      EXPECT_EQ(s.phase, PenPhase::move) << c.name;
      // The cases keep time at ten times x, so entry (3, 3, 30) must come back with x 3. This
      // catches a reversal that moves times but not positions.
      EXPECT_FLOAT_EQ(s.x, static_cast<float>(s.time) / 10.0f) << c.name;
      times.push_back(s.time);
    }
    EXPECT_EQ(times, c.times) << c.name;
    // The lone lifted entry counts as well: a sample is a contact sample by the phase of its push,
    // not by the entry's own flag.
    EXPECT_EQ(stats.contact_samples, c.times.size()) << c.name;
  }
}

TEST(PenQueue, AHistoryCutShortCountsTheRestAsSkipped) {
  // A move that reported 5,000 history entries of which 4,096 could be read.
  Fixture f;
  std::vector<PenEntry> history;
  // Times run from 4096 down to 1, newest first, so after the reversal the front of the drained
  // samples is 1 and the back is 4096.
  for (std::uint32_t i = 0; i < 4096; ++i) history.push_back(entry(1, 1, 4096 - i));
  // The third argument is the number of entries that could not be read. The 4,096 that were read
  // fill the queue exactly, so none of them overflows.
  f.queue.push(history, PenPhase::move, 5000 - 4096);
  const PenDrainStats stats = f.drain();
  ASSERT_EQ(f.drained.size(), 4096u);
  EXPECT_EQ(f.drained.front().time, 1u);
  EXPECT_EQ(f.drained.back().time, 4096u);
  // 5000 - 4096 = 904. Unread history has its own counter and stays out of the dropped samples.
  EXPECT_EQ(stats.skipped_history, 904u);
  EXPECT_EQ(stats.dropped, 0u);
  EXPECT_EQ(stats.contact_samples, 4096u);
}

// A reported pressure is divided by 1024 and capped at 1, so 256 gives 0.25 and 2000 gives 1.
// Without a report the phase decides: 0 for up, 1 for the others. The 700 in those rows would show
// as about 0.68 if it were read despite the flag.
TEST(PenQueue, PressureFollowsTheReportOrTheDefaultOfThePhase) {
  struct Case {
    const char* name;
    PenPhase phase;
    bool has_pressure;
    std::uint32_t pressure;
    float expected;
  };
  const Case cases[] = {
      {"no pressure, down", PenPhase::down, false, 700, 1.0f},
      {"no pressure, move", PenPhase::move, false, 700, 1.0f},
      {"no pressure, up", PenPhase::up, false, 700, 0.0f},
      {"no pressure, hover", PenPhase::hover, false, 700, 1.0f},
      {"no pressure, cancel", PenPhase::cancel, false, 0, 1.0f},
      {"half", PenPhase::move, true, 512, 0.5f},
      {"a quarter on up", PenPhase::up, true, 256, 0.25f},
      {"zero", PenPhase::down, true, 0, 0.0f},
      {"full", PenPhase::move, true, 1024, 1.0f},
      {"2,000 is clamped", PenPhase::move, true, 2000, 1.0f},
  };
  for (const Case& c : cases) {
    Fixture f;
    PenEntry e = entry(4, 5, 9);
    e.has_pressure = c.has_pressure;
    e.pressure = c.pressure;
    f.queue.push(std::vector<PenEntry>{e}, c.phase, 0);
    f.drain();
    ASSERT_EQ(f.drained.size(), 1u) << c.name;
    // Exact comparison works here because the expected quarters and halves have exact float
    // values.
    EXPECT_EQ(f.drained[0].pressure, c.expected) << c.name;
    EXPECT_EQ(f.drained[0].phase, c.phase) << c.name;
  }
}

TEST(PenQueue, TheEraserMarksEverySample) {
  Fixture f;
  std::vector<PenEntry> history = {entry(2, 2, 2), entry(1, 1, 1)};
  for (PenEntry& e : history) e.eraser = true;
  // The down is the older history entry, which the move then reports again. Both are queued, which
  // makes four samples in all: one down, two moves and one up.
  f.queue.push(std::vector<PenEntry>{history.back()}, PenPhase::down, 0);
  f.queue.push(history, PenPhase::move, 0);
  f.queue.push(std::vector<PenEntry>{entry(3, 3, 3)}, PenPhase::up, 0);
  f.drain();
  ASSERT_EQ(f.drained.size(), 4u);
  EXPECT_EQ(f.drained[0].eraser, 1);
  EXPECT_EQ(f.drained[1].eraser, 1);
  EXPECT_EQ(f.drained[2].eraser, 1);
  // The flag is taken from each entry and not remembered from the down, so an up without it is
  // unmarked.
  EXPECT_EQ(f.drained[3].eraser, 0);
}

TEST(PenQueue, TheSampleAfterAFullQueueFollowsACancelMarker) {
  Fixture f;
  f.queue.push(std::vector<PenEntry>{entry(0, 0, 1)}, PenPhase::hover, 0);
  // The hover already holds one place, so the loop starts at 1 and adds 4,095 samples, a down and
  // then moves, to reach the capacity of 4,096.
  for (std::uint32_t i = 1; i < PenQueue::capacity; ++i)
    f.queue.push(std::vector<PenEntry>{entry(1, 1, i + 1)}, i == 1 ? PenPhase::down : PenPhase::move, 0);
  ASSERT_EQ(f.queue.size(), 4096u);
  EXPECT_EQ(f.repaints.requests, 1);

  PenEntry last = entry(7, 8, 5000);
  // A pressure unlike the 512 of the queued samples shows that the cancel marker takes its values
  // from the new sample and not from the last one queued.
  last.pressure = 256;
  f.queue.push(std::vector<PenEntry>{last}, PenPhase::move, 0);
  EXPECT_EQ(f.repaints.requests, 1);  // the queue never was empty
  const PenDrainStats stats = f.drain();
  const PenSample cancel{7, 8, 0.25f, 5000, PenPhase::cancel, 0};
  const PenSample moved{7, 8, 0.25f, 5000, PenPhase::move, 0};
  // Overflow throws away the whole backlog, not just its oldest sample. The marker ends the
  // contact whose samples were lost before the new move is delivered.
  EXPECT_EQ(f.drained, (std::vector<PenSample>{cancel, moved}));
  // 4,095 contact samples were queued before (the hover is not one).
  EXPECT_EQ(stats.dropped, 4095u);
  // Only the move counts. Neither the marker nor the samples thrown away are contact samples of
  // this drain.
  EXPECT_EQ(stats.contact_samples, 1u);
  EXPECT_TRUE(stats.first_contact.has_value());
}

TEST(PenQueue, ADrainHandsBackTheCountersAndStartsThemAgain) {
  Fixture f;
  // Nothing queued: nothing to hand over.
  EXPECT_EQ(f.drain(), PenDrainStats{});
  EXPECT_TRUE(f.drained.empty());

  // The hover brings 2 skipped entries but must not set the time of the first contact.
  f.queue.push(std::vector<PenEntry>{entry(1, 1, 1)}, PenPhase::hover, 2);
  f.clock.advance(ui::Milliseconds(5));
  // Taken at 5 ms, between the hover at 0 and the move at 10, so only the push of the down can
  // give this instant.
  const ui::Instant contact = f.clock.now();
  f.queue.push(std::vector<PenEntry>{entry(1, 1, 2)}, PenPhase::down, 0);
  f.clock.advance(ui::Milliseconds(5));
  f.queue.push(std::vector<PenEntry>{entry(1, 1, 3)}, PenPhase::move, 0);
  f.drained.push_back({});  // a drain clears what the caller had
  const PenDrainStats stats = f.drain();
  // First contact at the down, nothing dropped, 2 skipped with the hover, and 2 contact samples
  // from the down and the move.
  EXPECT_EQ(stats, (PenDrainStats{contact, 0, 2, 2}));
  EXPECT_EQ(f.drained.size(), 3u);
  EXPECT_EQ(f.drain(), PenDrainStats{});
  EXPECT_TRUE(f.drained.empty());
}

TEST(PenQueue, DiscardEmptiesTheQueueAndItsCounters) {
  Fixture f;
  // The 3 skipped entries make sure there is a counter to reset besides the contact sample and its
  // time.
  f.queue.push(std::vector<PenEntry>{entry(1, 1, 1)}, PenPhase::down, 3);
  f.queue.discard();
  EXPECT_EQ(f.queue.size(), 0u);
  EXPECT_EQ(f.drain(), PenDrainStats{});
  EXPECT_TRUE(f.drained.empty());
}

TEST(PenQueue, AFrameIsAskedForOncePerPushThatFillsAnEmptyQueue) {
  Fixture f;
  // Three entries in one push still ask for one frame, because the request belongs to the change
  // from empty to filled and not to each sample.
  f.queue.push(std::vector<PenEntry>{entry(3, 3, 3), entry(2, 2, 2), entry(1, 1, 1)}, PenPhase::move, 0);
  EXPECT_EQ(f.repaints.requests, 1);
  f.queue.push(std::vector<PenEntry>{entry(4, 4, 4)}, PenPhase::move, 0);
  EXPECT_EQ(f.repaints.requests, 1);
  f.drain();
  f.queue.push(std::vector<PenEntry>{entry(5, 5, 5)}, PenPhase::up, 0);
  EXPECT_EQ(f.repaints.requests, 2);
  // A push that queues nothing asks for nothing.
  f.drain();
  // Two entries make this a history, so both lifted ones are passed over. A single lifted entry
  // would have been queued and would have asked for a frame.
  f.queue.push(std::vector<PenEntry>{entry(2, 2, 2, false), entry(1, 1, 1, false)}, PenPhase::move, 0);
  EXPECT_EQ(f.repaints.requests, 2);
}

}  // namespace
}  // namespace tavelu::desktop
