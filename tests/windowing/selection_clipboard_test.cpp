// The system clipboard's rules over a selection double: which target a
// paste reads and that it never falls back, what a copy offers, the origin
// record's limits, the owner thread, and each transport failure's text.

#include "windowing/selection_clipboard.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>

namespace tavelu::windowing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An in-memory selection. Tests set the fields, even between calls on one clipboard, and read back
// what was fetched or claimed.
class MemorySelection final : public SelectionTransport {
 public:
  bool up = true;
  bool registered = true;
  // Kept apart from data, so a target can be offered and still have no bytes; fetching it then
  // fails as unavailable.
  std::vector<std::string> offered;
  // Each entry is a whole Result, so one target can fail in a chosen way while others succeed. The
  // transparent comparator lets fetch look up a string_view without building a string.
  std::map<std::string, Result<Bytes, SelectionFailure>, std::less<>> data;
  std::optional<SelectionFailure> targets_failure;
  std::optional<SelectionFailure> claim_failure;
  std::shared_ptr<const SelectionOffer> claimed;
  std::vector<std::pair<std::string, std::size_t>> fetched;  // target, limit

  bool connected() const override { return up; }
  bool targets_registered() const override { return registered; }
  Result<std::vector<std::string>, SelectionFailure> targets() override {
    if (targets_failure) return fail(*targets_failure);
    return offered;
  }
  Result<Bytes, SelectionFailure> fetch(std::string_view target, std::size_t limit) override {
    // Recorded before the lookup, so failed requests count too. The limit is only noted, not
    // enforced; a test that wants an oversized target stores the bounds failure itself.
    fetched.emplace_back(std::string(target), limit);
    auto found = data.find(target);
    if (found == data.end()) return fail(SelectionFailure::unavailable);
    return found->second;
  }
  Result<void, SelectionFailure> claim(std::shared_ptr<const SelectionOffer> offer) override {
    // Fails before storing the offer, so claimed stays null after a refused claim.
    if (claim_failure) return fail(*claim_failure);
    claimed = std::move(offer);
    return {};
  }
};

// PNG stand-in: "encodes" the words' bytes after a fake IHDR, "decodes"
// into a fixed image.
class StandInPng final : public ClipboardPngCodec {
 public:
  // Counts calls so that a test can show a copy was refused before any encoding.
  int encodes = 0;
  Result<Bytes, std::string> encode(std::span<const std::uint32_t> pixels, std::uint32_t width,
                                    std::uint32_t height) override {
    ++encodes;
    Bytes out = header(width, height);
    // Keeps the low byte of each pixel, 0x33 for 0xFF112233, so different pixels can give
    // different output.
    for (std::uint32_t p : pixels) out.push_back(static_cast<std::uint8_t>(p));
    return out;
  }
  Result<ClipboardImage, std::string> decode(std::span<const std::uint8_t> png) override {
    // Byte 40 is the last one header() writes, normally 0; a test sets it to 0xEE to make decoding
    // fail. Shorter input skips the check and decodes.
    if (png.size() > 40 && png[40] == 0xEE) return fail(std::string("bad PNG stand-in"));
    return ClipboardImage{2, 1, {0x11111111, 0x22222222}};
  }
  // The sides follow the first 16 bytes, most significant byte first: width 2 becomes 0, 0, 0, 2.
  // Zeros then pad the result to 41 bytes, and encode appends its pixel bytes after them.
  static Bytes header(std::uint32_t width, std::uint32_t height) {
    Bytes out = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t side : {width, height})
      for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(side >> (8 * i)));
    out.resize(41, 0);
    return out;
  }
};

// The clipboard is declared last because it is built from the two doubles: members are initialised
// in order and destroyed in reverse, so both outlive it.
struct Fixture {
  MemorySelection selection;
  StandInPng png;
  SelectionClipboard clipboard{selection, png};
};

// Expected both for a call from another thread and for a lost connection.
const std::string owner_message = "Clipboard access requires a live desktop window on its owning thread";

TEST(SelectionClipboard, StatusNamesTheOfferedImageTargets) {
  struct Case {
    std::vector<std::string> offered;
    platform::SystemClipboardFormats expected;
  };
  // A bitmap target sets both dibv5 and dib, as its name does not say which header the file has;
  // only a read tells them apart. Targets that are not images leave available false.
  const Case cases[] = {
      {{}, {false, false, false, false}},
      {{"TARGETS", "text/plain"}, {false, false, false, false}},
      {{"image/png"}, {true, true, false, false}},
      {{"image/bmp"}, {true, false, true, true}},
      {{"TARGETS", "image/png", "image/bmp", "TaVeLu.Image.v1"}, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.selection.offered = c.offered;
    auto formats = f.clipboard.query();
    ASSERT_TRUE(formats.ok()) << formats.error();
    EXPECT_EQ(formats->available, c.expected.available);
    EXPECT_EQ(formats->png, c.expected.png);
    EXPECT_EQ(formats->dibv5, c.expected.dibv5);
    EXPECT_EQ(formats->dib, c.expected.dib);
  }
}

TEST(SelectionClipboard, APasteReadsThePngFirstAndNeverFallsBack) {
  const std::vector<std::uint32_t> one = {0x80FF0000};
  Fixture f;
  // The bitmap is listed first, so the PNG must win by preference and not by its place in the
  // list.
  f.selection.offered = {"image/bmp", "image/png", "TaVeLu.Image.v1"};
  f.selection.data.emplace("image/png", StandInPng::header(2, 1));
  f.selection.data.emplace("image/bmp", build_clipboard_bmp_file(one, 1, 1));
  f.selection.data.emplace("TaVeLu.Image.v1", Bytes{'{', '}', 0});
  auto read = f.clipboard.read();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->format, "png");
  EXPECT_EQ(read->width, 2u);
  EXPECT_EQ(read->pixels, (std::vector<std::uint32_t>{0x11111111, 0x22222222}));
  // The explicit length keeps the trailing NUL, which must come through as part of the record.
  EXPECT_EQ(read->origin_record, std::string("{}\0", 3));
  // The exact list shows that the bitmap was not fetched at all. The image may take up to 72 MiB
  // (72 × 1,048,576 bytes), the record 1 KiB.
  EXPECT_EQ(f.selection.fetched, (std::vector<std::pair<std::string, std::size_t>>{
                                     {"image/png", 75'497'472}, {"TaVeLu.Image.v1", 1024}}));

  // A corrupt PNG fails the paste though the bitmap would read.
  Bytes corrupt = StandInPng::header(2, 1);
  corrupt[40] = 0xEE;
  // emplace would leave the intact PNG in place, since the key already exists.
  f.selection.data.insert_or_assign("image/png", corrupt);
  EXPECT_EQ(f.clipboard.read().error(), "bad PNG stand-in");

  // Without a PNG the bitmap is read, and named by its header.
  f.selection.offered = {"image/bmp"};
  read = f.clipboard.read();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->format, "dibv5");
  EXPECT_EQ(read->pixels, one);
  EXPECT_FALSE(read->origin_record.has_value());
  // A 1 by 1 bitmap of 24 bits with a 40-byte info header, whose pixels start at byte 54.
  Bytes info_bitmap = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                       40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
  // One 24-bit pixel takes 3 bytes, and a bitmap row is padded to a multiple of 4.
  info_bitmap.resize(54 + 4, 0);
  f.selection.data.insert_or_assign("image/bmp", info_bitmap);
  read = f.clipboard.read();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->format, "dib");
  // The format carries no alpha, so the zero bytes read as opaque black.
  EXPECT_EQ(read->pixels, (std::vector<std::uint32_t>{0xFF000000}));
}

TEST(SelectionClipboard, AnUnreadableOriginRecordIsLeftOut) {
  Fixture f;
  f.selection.offered = {"image/png", "TaVeLu.Image.v1"};
  f.selection.data.emplace("image/png", StandInPng::header(2, 1));
  // The record is optional: failing to fetch it must not fail the paste, whose image is intact.
  f.selection.data.emplace("TaVeLu.Image.v1", fail(SelectionFailure::bounds));
  auto read = f.clipboard.read();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_FALSE(read->origin_record.has_value());
}

TEST(SelectionClipboard, ReadFailuresAndTheirTexts) {
  struct Case {
    const char* name;
    std::vector<std::string> offered;
    std::optional<SelectionFailure> targets_failure;
    // Unset means the double holds no PNG, so an offered image/png is refused as unavailable.
    std::optional<Result<Bytes, SelectionFailure>> png;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"nothing offered", {}, std::nullopt, std::nullopt, "System clipboard has no supported image"},
      {"text only", {"UTF8_STRING"}, std::nullopt, std::nullopt, "System clipboard has no supported image"},
      {"an owner that does not answer", {}, SelectionFailure::busy, std::nullopt, "System clipboard is busy; retry"},
      {"a refused target", {"image/png"}, std::nullopt, std::nullopt, "Clipboard data is unavailable"},
      {"no bytes", {"image/png"}, std::nullopt, fail(SelectionFailure::bounds),
       "Clipboard data exceeds supported storage bounds"},
      {"the connection gone", {"image/png"}, std::nullopt, fail(SelectionFailure::disconnected), owner_message},
      {"a PNG header cut short", {"image/png"}, std::nullopt, Bytes(20, 1), "Truncated clipboard PNG header"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.selection.offered = c.offered;
    f.selection.targets_failure = c.targets_failure;
    if (c.png) f.selection.data.emplace("image/png", *c.png);
    auto read = f.clipboard.read();
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error(), c.message) << c.name;
  }
}

TEST(SelectionClipboard, ACopyOffersThePngTheBmpFileAndTheRecord) {
  Fixture f;
  const std::vector<std::uint32_t> pixels = {0xFF112233, 0x80445566};
  // The record's 16 visible characters and its NUL make 17 bytes; without the length the string
  // would stop before the NUL.
  auto published = f.clipboard.publish(pixels, 2, 1, std::string("{\"origin\":[0,0]}\0", 17));
  ASSERT_TRUE(published.ok()) << published.error();
  EXPECT_TRUE(published->png);
  EXPECT_TRUE(published->dibv5);
  EXPECT_TRUE(published->origin_metadata);
  EXPECT_TRUE(published->warnings.empty());
  ASSERT_NE(f.selection.claimed, nullptr);
  const auto& targets = f.selection.claimed->targets;
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].first, "image/png");
  EXPECT_EQ(targets[0].second, *f.png.encode(pixels, 2, 1));
  EXPECT_EQ(targets[1].first, "image/bmp");
  EXPECT_EQ(targets[1].second, build_clipboard_bmp_file(pixels, 2, 1));
  EXPECT_EQ(targets[2].first, "TaVeLu.Image.v1");
  EXPECT_EQ(std::string(targets[2].second.begin(), targets[2].second.end()), std::string("{\"origin\":[0,0]}\0", 17));
}

TEST(SelectionClipboard, RefusedCopiesOfferNothing) {
  struct Case {
    const char* name;
    std::uint64_t width;
    // The length of the record in bytes; 1,025 is one over the limit.
    std::size_t origin;
    std::optional<SelectionFailure> claim_failure;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"4,097 wide", 4097, 10, std::nullopt, "Clipboard dimensions must be between 1 and 4096 pixels"},
      {"a 1,025-byte record", 1, 1025, std::nullopt, "Clipboard origin metadata exceeds 1 KiB"},
      {"another owner wins", 1, 10, SelectionFailure::not_claimed, "Could not claim the system clipboard"},
      {"the thread does not answer", 1, 10, SelectionFailure::busy, "System clipboard is busy; retry"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.selection.claim_failure = c.claim_failure;
    // One row of exactly width pixels, so the buffer matches the dimensions and cannot itself be
    // the reason for a refusal.
    const std::vector<std::uint32_t> pixels(c.width, 0);
    auto published = f.clipboard.publish(pixels, c.width, 1, std::string(c.origin, 'x'));
    ASSERT_FALSE(published.ok()) << c.name;
    EXPECT_EQ(published.error(), c.message) << c.name;
    EXPECT_EQ(f.selection.claimed, nullptr) << c.name;
    // Size limits must be checked before the costly encoding. A claim needs the encoded bytes in
    // its offer, so those cases may have encoded already.
    if (!c.claim_failure) {
      EXPECT_EQ(f.png.encodes, 0) << c.name;
    }
  }
}

TEST(SelectionClipboard, OnlyTheOwningThreadOnALiveConnection) {
  Fixture f;
  f.selection.offered = {"image/png"};
  std::string from_other_thread;
  // Joined before the string is read, so the two threads do not race on it.
  std::thread([&] { from_other_thread = f.clipboard.query().error(); }).join();
  EXPECT_EQ(from_other_thread, owner_message);
  // The refusal on the other thread leaves the clipboard usable on its own.
  EXPECT_TRUE(f.clipboard.query().ok());

  f.selection.up = false;
  EXPECT_EQ(f.clipboard.read().error(), owner_message);
  // Restored so that the missing registration is the only thing wrong with the next call.
  f.selection.up = true;
  f.selection.registered = false;
  EXPECT_EQ(f.clipboard.publish(std::vector<std::uint32_t>{0}, 1, 1, "").error(),
            "Could not register clipboard image formats");
  // The read above was refused before any fetch, although a PNG target was on offer.
  EXPECT_TRUE(f.selection.fetched.empty());
}

}  // namespace
}  // namespace tavelu::windowing
