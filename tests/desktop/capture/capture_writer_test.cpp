// Screenshots on the writer thread: the PNG itself (read apart by Pillow and
// pngcheck), the temporary file beside the destination and what a failure
// leaves, the two places of the job queue, a writer that cannot start, and
// a writer that ends when nobody can send it jobs.

#include "desktop/capture/capture_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <variant>

#include "desktop/capture/capture_png.h"
#include "reference_script.h"
#include "support/fake_window_system.h"
#include "temp_folder.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The bytes are tightly packed RGBA, four for each pixel. The i / 5 term breaks the 256-byte cycle
// that i * 37 alone would have, so shifted or swapped bytes show up in a comparison: the first six
// are 0, 37, 74, 111, 148 and 186. Widening the width to size_t before multiplying keeps the size
// out of 32-bit arithmetic.
std::shared_ptr<CaptureImage> pattern_image(std::uint32_t width, std::uint32_t height) {
  auto image = std::make_shared<CaptureImage>();
  image->width = width;
  image->height = height;
  image->rgba.resize(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < image->rgba.size(); ++i) image->rgba[i] = static_cast<std::uint8_t>((i * 37 + i / 5) & 0xFF);
  return image;
}

// Two lowercase digits for each byte, high half first, so 186 becomes "ba". This must match the
// form in which the reading script prints its pixels.
std::string hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
  }
  return text;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sorted, because a directory is listed in no fixed order. Names that begin with a dot are listed
// too, so a temporary file left behind shows up in every comparison made with this list.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

CaptureJob job_for(fs::path destination, std::shared_ptr<const CaptureImage> image) {
  CaptureJob job;
  job.destination = std::move(destination);
  job.image = std::move(image);
  job.token = new_capture_token();
  return job;
}

// Each test gets its own folder. TearDown runs even when an assertion ended the test early, so the
// folder goes away with whatever the test left in it.
struct CaptureFiles : ::testing::Test {
  void SetUp() override {
    folder = make_temp_folder("capture-writer");
    ASSERT_FALSE(folder.empty());
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST(CaptureNames, TheTemporaryFileIsHiddenBesideTheDestination) {
  // The name is a dot, the destination's file name, ".capture-", the two numbers and ".tmp", in
  // the destination's own folder. The second case keeps a space and a relative folder, and uses
  // the largest 64-bit number to show that it is printed whole and unsigned.
  EXPECT_EQ(capture_temporary_path("/shots/main.png", 4242, 0), fs::path("/shots/.main.png.capture-4242-0.tmp"));
  EXPECT_EQ(capture_temporary_path("relative/a b.png", 7, 18446744073709551615u),
            fs::path("relative/.a b.png.capture-7-18446744073709551615.tmp"));
}

TEST_F(CaptureFiles, ThePngHoldsTheImageAsGiven) {
  auto image = pattern_image(7, 5);
  const fs::path destination = folder / "shot.png";
  // The encoder is called directly on the test's thread; no queue, slot or writer takes part in
  // this test.
  EXPECT_EQ(encode_capture_png(job_for(destination, image)), CaptureOutcome::saved(7, 5));
  const auto read = testing::reference_json_lines("tests/desktop/capture/png_pixels.py " + destination.string());
  ASSERT_EQ(read.size(), 1u);
  const auto& png = read[0];
  EXPECT_TRUE(png["signature"].get<bool>());
  EXPECT_EQ(png["mode"], "RGBA");
  EXPECT_EQ(png["width"], 7);
  EXPECT_EQ(png["height"], 5);
  EXPECT_EQ(png["depth"], 8);
  EXPECT_EQ(png["colour"], 6);
  EXPECT_EQ(png["interlace"], 0);
  // The chunk names are listed alphabetically, not in file order, which is why the first and last
  // chunk are checked apart. Any further kind of chunk would fail here.
  EXPECT_EQ(png["chunks"], nlohmann::json::array({"IDAT", "IEND", "IHDR"}));
  EXPECT_EQ(png["first"], "IHDR");
  EXPECT_EQ(png["last"], "IEND");
  // 7 × 5 pixels are 140 bytes, so 280 digits. Equality means that no channel was reordered and no
  // colour multiplied by its alpha on the way.
  EXPECT_EQ(png["pixels"], hex(image->rgba));
  const std::string command = "pngcheck -q " + destination.string() + " > /dev/null 2>&1";
  // The status is 0 only if the shell found pngcheck and it accepted the file, so a machine
  // without the tool fails here too.
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"shot.png"});
}

TEST_F(CaptureFiles, ASecondCaptureReplacesTheFirst) {
  const fs::path destination = folder / "shot.png";
  ASSERT_TRUE(encode_capture_png(job_for(destination, pattern_image(3, 3))).ok());
  // The second image has another shape, so the width read back tells which capture the file holds.
  ASSERT_TRUE(encode_capture_png(job_for(destination, pattern_image(4, 2))).ok());
  const auto read = testing::reference_json_lines("tests/desktop/capture/png_pixels.py " + destination.string());
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]["width"], 4);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"shot.png"});
}

TEST_F(CaptureFiles, RefusalsLeaveNoFileBehind) {
  std::ofstream(folder / "notes.txt") << "keep";
  fs::create_symlink(folder / "notes.txt", folder / "link.png");
  // 4097 × 4096 is 16,781,312 pixels, and 1 × 16,777,217 is one more than 4096 × 4096. Neither
  // image gets any pixel bytes, yet both must be refused for their dimensions, so those are judged
  // before the length of the buffer.
  auto too_wide = std::make_shared<CaptureImage>();
  too_wide->width = 4097;
  too_wide->height = 4096;
  auto one_tall = std::make_shared<CaptureImage>();
  one_tall->width = 1;
  one_tall->height = 16'777'217;
  auto empty = std::make_shared<CaptureImage>();
  auto short_pixels = pattern_image(4, 4);
  // A 4 × 4 image needs 64 bytes; this leaves 63.
  short_pixels->rgba.pop_back();
  struct Case {
    const char* name;
    CaptureJob job;
    std::string message;
  };
  // Appending an empty name leaves a path that ends in a separator, and like "/" it has no file
  // name. link.png has a fitting name and is refused for being a link. The folder in the last case
  // is not created on demand; the system's own error comes back.
  const Case cases[] = {
      {"wider than the limit allows", job_for(folder / "a.png", too_wide), std::string(capture_dimensions_refused)},
      {"one pixel too many", job_for(folder / "a.png", one_tall), std::string(capture_dimensions_refused)},
      {"no pixels", job_for(folder / "a.png", empty), std::string(capture_dimensions_refused)},
      {"pixel count", job_for(folder / "a.png", short_pixels), std::string(capture_pixel_count_differs)},
      {"a folder", job_for(folder / "", pattern_image(2, 2)), std::string(capture_destination_unnamed)},
      {"the root", job_for("/", pattern_image(2, 2)), std::string(capture_destination_unnamed)},
      {"a link", job_for(folder / "link.png", pattern_image(2, 2)), "Capture paths must not name a symbolic link"},
      {"another kind of file", job_for(folder / "notes.txt", pattern_image(2, 2)),
       "Capture paths must name a new file or a PNG image to replace"},
      {"a missing folder", job_for(folder / "missing" / "a.png", pattern_image(2, 2)),
       "No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) {
    const CaptureOutcome outcome = encode_capture_png(c.job);
    // A capture that was saved reads as "saved", which equals none of the messages, so an
    // unexpected success fails with a readable text.
    EXPECT_EQ(outcome.failure.value_or("saved"), c.message) << c.name;
  }
  // Neither a.png nor a temporary file may remain, and the link itself must still be there. The
  // text of notes.txt also shows that nothing was written through the link.
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"link.png", "notes.txt"}));
  EXPECT_EQ(file_text(folder / "notes.txt"), "keep");
}

// A writer whose thread the test runs by hand.
struct HeldWriter {
  // The start function only keeps the name and the body, and its empty result reports a thread
  // that started. Making the channels in the constructor's body means that thread_name and body
  // already exist when the callback writes to them.
  HeldWriter() {
    channels.emplace(make_capture_channels([this](std::string_view name, std::function<void()> run) {
      thread_name = std::string(name);
      body = std::move(run);
      return std::optional<std::string>{};
    }));
  }
  // Optional, so that a test can drop the channels, and the job sender with them, while the body
  // is still to run or is running.
  std::optional<CaptureChannels> channels;
  std::string thread_name;
  std::function<void()> body;
};

TEST_F(CaptureFiles, AtMostTwoJobsWaitAndTheWriterGivesThePlacesBack) {
  HeldWriter writer;
  test::CountingWaker waker;
  set_capture_waker(*writer.channels->writer.shared, &waker);
  CaptureWriterHandle& handle = writer.channels->writer;
  for (int i = 0; i < 2; ++i) {
    // The slot lives for one turn of the loop. Moving the reservation into submit_capture_job
    // hands its place over with the job, so the end of the turn does not give the place back.
    CaptureSlot slot = reserve_capture_slot(handle);
    ASSERT_TRUE(std::holds_alternative<CaptureReservation>(slot));
    EXPECT_EQ(submit_capture_job(std::move(std::get<CaptureReservation>(slot)),
                                 job_for(folder / ("shot" + std::to_string(i) + ".png"), pattern_image(2, 2))),
              std::nullopt);
  }
  EXPECT_EQ(writer.thread_name, "tavelu-capture");
  // The body has not run yet, so both jobs still hold their places.
  EXPECT_TRUE(std::holds_alternative<CaptureQueueFull>(reserve_capture_slot(handle)));
  {
    // A place given back unused is free again.
    handle.shared->in_flight.store(1);
    // The two queued jobs hold both places, so the count was lowered by hand to make room for this
    // reservation, which raises it from 1 to 2.
    CaptureSlot slot = reserve_capture_slot(handle);
    ASSERT_TRUE(std::holds_alternative<CaptureReservation>(slot));
    EXPECT_EQ(handle.shared->in_flight.load(), 2u);
  }
  EXPECT_EQ(handle.shared->in_flight.load(), 1u);
  // Back to the two jobs that really wait. The writer gives back one place for each, and the count
  // must come out at 0.
  handle.shared->in_flight.store(2);

  // The thread takes both jobs, reports both, and ends once no sender is left.
  std::thread thread(writer.body);
  std::vector<CaptureResult> results;
  // The deadline turns a stuck writer into a failed size check instead of a test that hangs. Each
  // receive waits at most 100 ms, so the deadline is looked at often.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (results.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::optional<CaptureResult> result;
    if (writer.channels->results.receive_until(std::chrono::steady_clock::now() + 100ms, result) ==
        ReceiveStatus::received)
      results.push_back(std::move(*result));
  }
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].destination, folder / "shot0.png");
  EXPECT_EQ(results[1].outcome, CaptureOutcome::saved(2, 2));
  // This is read right after the second result arrives, so the writer has to give a place back
  // before it sends the result that belongs to it.
  EXPECT_EQ(handle.shared->in_flight.load(), 0u);
  EXPECT_TRUE(std::holds_alternative<CaptureReservation>(reserve_capture_slot(handle)));
  // handle refers into channels and must not be used after the reset, so the shared state is kept
  // by a pointer of its own.
  std::shared_ptr<CaptureWriterShared> shared = handle.shared;
  // The reset has to come before the join: the body ends only when no job sender is left, so the
  // other order would wait forever.
  writer.channels.reset();
  thread.join();
  // The wake follows each result, so it is counted once the thread is done.
  EXPECT_GE(waker.wakes(), 2);
  EXPECT_FALSE(shared->running.load());
  // Once it has ended nothing more is taken.
  CaptureWriterHandle after{make_channel<CaptureJob>(1).first, make_channel<CaptureResult>(1).first, shared};
  // The new handle has the ended writer's state, in which no place is taken. The refusal therefore
  // speaks of an unavailable encoder and not of a full queue.
  EXPECT_EQ(std::get<i18n::ComposedText>(reserve_capture_slot(after)), "Screenshot encoder is unavailable");
}

TEST_F(CaptureFiles, JobsQueuedBeforeTheGuiWentAreStillWritten) {
  HeldWriter writer;
  {
    CaptureSlot slot = reserve_capture_slot(writer.channels->writer);
    ASSERT_EQ(submit_capture_job(std::move(std::get<CaptureReservation>(slot)),
                                 job_for(folder / "late.png", pattern_image(3, 1))),
              std::nullopt);
  }
  // The body is taken out first and then run on this thread after the channels are gone. The
  // receiver of results went with them, so the job must be written although nobody can take its
  // result.
  std::function<void()> body = std::move(writer.body);
  std::shared_ptr<CaptureWriterShared> shared = writer.channels->writer.shared;
  writer.channels.reset();
  body();  // returns: no sender is left once the queued job is done
  EXPECT_TRUE(fs::exists(folder / "late.png"));
  EXPECT_FALSE(shared->running.load());
}

TEST(CaptureWriterStart, AWriterThatCannotStartFailsEveryCapture) {
  int starts = 0;
  // A text returned from the start function is the reason for the failure.
  CaptureChannels channels = make_capture_channels([&](std::string_view, std::function<void()>) {
    ++starts;
    return std::optional<std::string>("Resource temporarily unavailable (os error 11)");
  });
  const std::string expected = "Screenshot encoder could not start: Resource temporarily unavailable (os error 11)";
  EXPECT_EQ(std::get<i18n::ComposedText>(reserve_capture_slot(channels.writer)), expected);
  EXPECT_EQ(std::get<i18n::ComposedText>(reserve_capture_slot(channels.writer)), expected);
  // The system's words go into the pattern, which the status line translates.
  EXPECT_EQ(std::get<i18n::ComposedText>(reserve_capture_slot(channels.writer)).pattern(), encoder_could_not_start);
  // Three reservations failed, but the thread was tried once: the failure is kept and repeated,
  // not retried.
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(channels.writer.shared->running.load());
}

}  // namespace
}  // namespace tavelu::desktop
