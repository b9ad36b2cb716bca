// The system clipboard operations against a clipboard double: only a
// desktop session with a clipboard may use them; a copy publishes the block
// with its origin record byte for byte; a paste goes back to the recorded
// origin only when the record checks out and its digest matches.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "application/clipboard/system_clipboard_actions.h"
#include "builtin_session.h"
#include "platform/system_clipboard.h"
#include "selection_fixture.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;

// Stands in for the desktop clipboard. Tests set `formats`, `image` or `failure` beforehand and
// look at the recorded publication afterwards. What is published is not fed back into `image`, so
// a test that pastes has to fill that itself.
class ClipboardDouble final : public platform::SystemClipboardService {
 public:
  // The last flag is the one that is false; the state test sees it as `dib`.
  platform::SystemClipboardFormats formats{true, true, true, false};
  platform::SystemClipboardImage image;  // what a read answers
  std::optional<std::string> failure;    // every call fails with it when set
  // The last publication.
  std::vector<std::uint32_t> pixels;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::string record;
  // Counts attempts, so a read that fails is included and 0 proves that the clipboard was not
  // touched.
  int reads = 0;

  Result<platform::SystemClipboardFormats, std::string> query() override {
    if (failure) return fail(*failure);
    return formats;
  }
  Result<platform::SystemClipboardImage, std::string> read() override {
    // Incremented ahead of the failure check so that refused reads are counted as well.
    ++reads;
    if (failure) return fail(*failure);
    return image;
  }
  Result<platform::SystemClipboardPublication, std::string> publish(std::span<const std::uint32_t> published,
                                                                    std::uint64_t w, std::uint64_t h,
                                                                    std::string_view origin) override {
    // A failure returns before anything is stored, leaving the previous publication in the fields.
    if (failure) return fail(*failure);
    // The span and the string view refer to memory of the caller, so both are copied to stay
    // readable after the call.
    pixels.assign(published.begin(), published.end());
    width = w;
    height = h;
    record = origin;
    // Always answers the same success, which `report` below spells out as JSON.
    return platform::SystemClipboardPublication{true, true, true, {"no alpha in the bitmap"}};
  }
};

// A desktop session of 48 x 40, painted, with the double as its clipboard.
struct Desktop {
  // The session keeps a pointer to the `clipboard` member next to it, so an instance must stay
  // where it was built; a copy's session would still point into the first one.
  BuiltinSession s{48, 40, desktop_client};
  ClipboardDouble clipboard;
  Desktop() {
    s.paint_patterns(7);
    s.session.system_clipboard = &clipboard;
  }
};

// The JSON that a copy must answer for the fixed publication of the double. The warnings are an
// array with one string.
const json::Value report{{"scope", "windows"},
                         {"png", true},
                         {"dibv5", true},
                         {"origin_metadata", true},
                         {"warnings", {"no alpha in the bitmap"}}};

// Both conditions are needed, so three sessions are tried: one without either, one with a
// clipboard but no desktop, and one with a desktop but no clipboard. The refusal is the same for
// copying, cutting, pasting and asking for the state.
TEST(SystemClipboard, OnlyADesktopSessionWithAClipboard) {
  const char* actions[] = {"clipboard.system_copy",  "clipboard.system_copy_merged",    "clipboard.system_cut",
                           "clipboard.system_paste", "clipboard.system_paste_in_place", "clipboard.system_state"};
  const ActionError refusal{"ui_unavailable", "System clipboard requires an X11 desktop session"};
  ClipboardDouble clipboard;
  BuiltinSession headless(48, 40);
  BuiltinSession headless_with_one(48, 40);
  headless_with_one.session.system_clipboard = &clipboard;
  BuiltinSession desktop_without_one(48, 40, desktop_client);
  for (const char* action : actions) {
    EXPECT_EQ(headless.refusal(action), refusal) << action;
    EXPECT_EQ(headless_with_one.refusal(action), refusal) << action;
    EXPECT_EQ(desktop_without_one.refusal(action), refusal) << action;
  }
  // The headless session that had a clipboard was turned away before reading it.
  EXPECT_EQ(clipboard.reads, 0);
  EXPECT_EQ(headless.document().layers.rasters.size(), 1u);
}

TEST(SystemClipboard, StateReportsTheFormats) {
  Desktop d;
  EXPECT_EQ(d.s.ok("clipboard.system_state"),
            (json::Value{{"available", true}, {"png", true}, {"dibv5", true}, {"dib", false}, {"scope", "windows"}}));
  // The text of the platform failure reaches the caller unchanged, under the code
  // `system_clipboard`.
  d.clipboard.failure = "System clipboard is busy; retry";
  EXPECT_EQ(d.s.refusal("clipboard.system_state"), (ActionError{"system_clipboard", "System clipboard is busy; retry"}));
}

TEST(SystemClipboard, CopyPublishesTheBlockAndItsOriginRecord) {
  Desktop d;
  // The selection is 4 wide and 3 high with its corner at (5, 7); the origin record and the
  // published size below follow from it.
  testing::select_rectangle(d.s.document(), 5, 7, 4, 3);
  const json::Value copied = d.s.ok("clipboard.system_copy");
  // Asked for after the copy, because the answer of the copy must embed exactly this state.
  const json::Value state = d.s.ok("clipboard.state");
  const std::string digest = state["sha256"];
  EXPECT_EQ(copied, (json::Value{{"clipboard", state}, {"system", report}}));
  // The record is compared byte for byte: keys in alphabetical order, no white space, and one zero
  // byte at the end. That byte is appended as its own string because the raw literal cannot
  // express it.
  EXPECT_EQ(d.clipboard.record,
            std::string(R"({"origin":[5,7],"sha256":")") + digest + R"(","source_size":[48,40],"version":1})" +
                std::string(1, '\0'));
  EXPECT_EQ(d.clipboard.width, 4u);
  EXPECT_EQ(d.clipboard.height, 3u);
  EXPECT_EQ(d.clipboard.pixels, d.s.session.clipboard->pixels);
  const auto& layer = d.s.document().layers.rasters[0].pixels;
  // In a block 4 wide, index 5 is column 1 of row 1. Added to the origin (5, 7) this is layer
  // pixel (6, 8), at index 8 * 48 + 6 = 390.
  EXPECT_EQ(d.clipboard.pixels[5], layer[8 * 48 + 6]);
  // Nothing of the layer changed.
  EXPECT_EQ(d.s.document().history.undo.count, 0u);
}

// The publication comes first and the erasing second, so a failing clipboard cannot cost the user
// any pixels.
TEST(SystemClipboard, ACutWritesTheLayerOnlyOncePublished) {
  Desktop d;
  testing::select_rectangle(d.s.document(), 0, 0, 8, 8);
  const std::string before = d.s.document_digest();
  d.clipboard.failure = "Could not claim the system clipboard";
  EXPECT_EQ(d.s.refusal("clipboard.system_cut"),
            (ActionError{"system_clipboard", "Could not claim the system clipboard"}));
  EXPECT_EQ(d.s.document_digest(), before);
  // The session's own clipboard is not filled either when the publication fails.
  EXPECT_EQ(d.s.session.clipboard, nullptr);

  d.clipboard.failure.reset();
  d.s.ok("clipboard.system_cut");
  // (7, 7) is the last pixel of the 8 x 8 selection, so the erasing reaches its far corner.
  EXPECT_EQ(d.s.document().layers.rasters[0].pixels[7 * 48 + 7], 0u);
  EXPECT_EQ(d.s.document().history.undo.count, 1u);
  d.s.ok("history.undo");
  EXPECT_EQ(d.s.document_digest(), before);
  // The failure was reset above, so this refusal comes from the lock and not from the clipboard.
  d.s.ok("layer.set", {{"alpha_locked", true}});
  EXPECT_EQ(d.s.refusal("clipboard.system_cut"), (ActionError{"system_clipboard", "Cannot cut an alpha-locked layer"}));
}

// The image of a copy at (5, 7) comes back with a record of each kind.
TEST(SystemClipboard, PasteInPlaceTrustsOnlyAMatchingRecord) {
  // A row gives a record to read back and whether it must be believed. Believed, the paste uses
  // the recorded origin and source size; otherwise the image is treated like one from elsewhere.
  struct Case {
    const char* name;
    // Turns the record the copy published (with its digest) into the one read.
    std::optional<std::string> (*record)(const std::string& digest);
    bool verified;
  };
  const Case cases[] = {
      {"the copy's own record", [](const std::string& d) {
         return std::optional<std::string>(R"({"origin":[5,7],"sha256":")" + d + R"(","source_size":[48,40],"version":1})" +
                                           std::string(1, '\0'));
       },
       true},
      {"the array form, white space and bytes after the zero", [](const std::string& d) {
         // The array form lists version, origin, source size and digest by position. Reading stops
         // at the zero byte, so the "junk" after it does no harm.
         return std::optional<std::string>(R"( [1,[5,7],[48,40],")" + d + "\"] \n" + std::string(1, '\0') + "junk");
       },
       true},
      {"no zero byte at all", [](const std::string& d) {
         // The keys come in another order than the copy writes them, and the record still
         // verifies.
         return std::optional<std::string>(R"({"version":1,"origin":[5,7],"source_size":[48,40],"sha256":")" + d + "\"}");
       },
       true},
      {"no record", [](const std::string&) { return std::optional<std::string>(); }, false},
      {"an upper-case digest", [](const std::string& d) {
         // Upper case has the same hexadecimal value, yet the comparison is exact. The cast to
         // unsigned char is needed because `std::toupper` is undefined for negative values.
         std::string upper = d;
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return std::optional<std::string>(R"({"origin":[5,7],"sha256":")" + upper + R"(","source_size":[48,40],"version":1})");
       },
       false},
      {"version 2", [](const std::string& d) {
         return std::optional<std::string>(R"({"origin":[5,7],"sha256":")" + d + R"(","source_size":[48,40],"version":2})");
       },
       false},
      {"a negative origin", [](const std::string& d) {
         return std::optional<std::string>(R"({"origin":[-1,7],"sha256":")" + d + R"(","source_size":[48,40],"version":1})");
       },
       false},
      {"an origin that pushes the image past its source", [](const std::string& d) {
         // The image is 4 wide, so 45 + 4 = 49 exceeds the source width of 48.
         return std::optional<std::string>(R"({"origin":[45,7],"sha256":")" + d + R"(","source_size":[48,40],"version":1})");
       },
       false},
      {"a source wider than 4096", [](const std::string& d) {
         return std::optional<std::string>(R"({"origin":[5,7],"sha256":")" + d + R"(","source_size":[4097,40],"version":1})");
       },
       false},
      {"an extra key", [](const std::string& d) {
         return std::optional<std::string>(R"({"origin":[5,7],"sha256":")" + d +
                                           R"(","source_size":[48,40],"version":1,"x":0})");
       },
       false},
      {"a key twice", [](const std::string& d) {
         // Both values are equal, so it is the repetition itself that disqualifies the record.
         return std::optional<std::string>(R"({"origin":[5,7],"origin":[5,7],"sha256":")" + d +
                                           R"(","source_size":[48,40],"version":1})");
       },
       false},
      {"text after the record", [](const std::string& d) {
         // Here no zero byte separates the extra text, so it counts as part of the record, unlike
         // the "junk" case above.
         return std::optional<std::string>(R"({"origin":[5,7],"sha256":")" + d + R"(","source_size":[48,40],"version":1}x)");
       },
       false},
      {"a digest of something else", [](const std::string& d) {
         // The digest belongs to origin (5, 7) while the record claims (5, 8), which would fit the
         // source. Its rejection shows that the digest covers the origin as well as the pixels.
         return std::optional<std::string>(R"({"origin":[5,8],"sha256":")" + d + R"(","source_size":[48,40],"version":1})");
       },
       false},
      {"a short digest", [](const std::string& d) {
         return std::optional<std::string>(R"({"origin":[5,7],"sha256":")" + d.substr(1) +
                                           R"(","source_size":[48,40],"version":1})");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each row, since a paste adds a layer and replaces the session's clipboard.
    Desktop d;
    testing::select_rectangle(d.s.document(), 5, 7, 4, 3);
    d.s.ok("clipboard.system_copy");
    // Digest and block are taken as copies because the paste below puts a new payload in the slot.
    const std::string digest = d.s.session.clipboard->digest;
    const std::vector<std::uint32_t> block = d.s.session.clipboard->pixels;
    d.s.document().selection.current.reset();
    // The same 4 x 3 pixels come back in every row, so the outcome depends on the record alone.
    d.clipboard.image = platform::SystemClipboardImage{4, 3, block, "png", c.record(digest)};

    // Called directly: the executor's journal hook would take the context.
    auto pasted = run_system_clipboard_action(d.s.session, Operation::system_clipboard_paste_in_place);
    ASSERT_TRUE(pasted.ok()) << pasted.error().message;
    // A rejected record does not fail the paste; it falls back to the corner (0, 0).
    EXPECT_EQ(pasted.value()["x"], c.verified ? 5 : 0);
    EXPECT_EQ(pasted.value()["y"], c.verified ? 7 : 0);
    const engine::SessionClipboardPayload& slot = *d.s.session.clipboard;
    EXPECT_EQ(slot.origin_x, c.verified ? 5 : 0);
    // Without a valid record the image counts as its own source, hence width 4 instead of 48.
    EXPECT_EQ(slot.source_width, c.verified ? 48u : 4u);
    // The fallback origin and source size enter a newly computed digest, so it differs from that
    // of the copy.
    EXPECT_EQ(slot.digest == digest, c.verified);
    EXPECT_EQ(pasted.value()["clipboard"], engine::write_clipboard_content_json(slot));
    ASSERT_TRUE(d.s.session.journal_context.has_value());
    // The journal keeps whether the origin was believed, next to the payload as it was stored.
    EXPECT_EQ(*d.s.session.journal_context,
              (json::Value{{"clipboard", engine::write_clipboard_content_json(slot)},
                           {"system", {{"direction", "read"}, {"format", "png"}, {"origin_verified", c.verified}}}}));
    const std::uint64_t x = c.verified ? 5 : 0;
    const std::uint64_t y = c.verified ? 7 : 0;
    // The paste is the second layer, and the first pixel of the block must lie at its origin:
    // index 7 * 48 + 5 = 341 when verified, otherwise 0.
    EXPECT_EQ(d.s.document().layers.rasters[1].pixels[y * 48 + x], block[0]);
  }
}

TEST(SystemClipboard, APasteIsCentredAndAnImageFromElsewhereStartsAtTheCorner) {
  Desktop d;
  const std::vector<std::uint32_t> pixels(6 * 4, 0xFF112233u);
  d.clipboard.image = platform::SystemClipboardImage{6, 4, pixels, "dib", std::nullopt};
  const json::Value centred = d.s.ok("clipboard.system_paste");
  // Half of the free space on either axis: (48 - 6) / 2 = 21 and (40 - 4) / 2 = 18.
  EXPECT_EQ(centred["x"], 21);
  EXPECT_EQ(centred["y"], 18);
  // Centring affects the new layer and not the stored origin, which stays at the corner for an
  // image without a record.
  EXPECT_EQ(d.s.ok("clipboard.state")["origin"], (json::Value{0, 0}));
  EXPECT_EQ(d.s.ok("clipboard.state")["source_size"], (json::Value{6, 4}));
  const json::Value in_place = d.s.ok("clipboard.system_paste_in_place");
  EXPECT_EQ(in_place["x"], 0);
  EXPECT_EQ(in_place["y"], 0);
  // The painted layer and one more for each of the two pastes.
  EXPECT_EQ(d.s.document().layers.rasters.size(), 3u);
}

TEST(SystemClipboard, PasteRefusals) {
  {
    Desktop d;
    d.clipboard.failure = "System clipboard has no supported image";
    EXPECT_EQ(d.s.refusal("clipboard.system_paste"),
              (ActionError{"system_clipboard", "System clipboard has no supported image"}));
  }
  {
    // The admission runs before the clipboard is read.
    Desktop d;
    d.s.grow_to(16);
    EXPECT_EQ(d.s.refusal("clipboard.system_paste"),
              (ActionError{"system_clipboard", "Layer count or document pixel limit reached"}));
    EXPECT_EQ(d.clipboard.reads, 0);
  }
  {
    // An image whose pixels do not fill its size.
    Desktop d;
    // A size of 6 x 4 needs 24 pixels and only 5 are supplied.
    d.clipboard.image = platform::SystemClipboardImage{6, 4, std::vector<std::uint32_t>(5, 0u), "png", std::nullopt};
    EXPECT_EQ(d.s.refusal("clipboard.system_paste"), (ActionError{"system_clipboard", "Invalid clipboard payload bounds"}));
    // The refusal comes before any change, so neither a layer nor a clipboard payload is left
    // behind.
    EXPECT_EQ(d.s.document().layers.rasters.size(), 1u);
    EXPECT_EQ(d.s.session.clipboard, nullptr);
  }
}

TEST(SystemClipboard, AWriteLeavesItsJournalContext) {
  Desktop d;
  // Called without the executor so that the context is still in the session to be compared.
  auto copied = run_system_clipboard_action(d.s.session, Operation::system_clipboard_copy_merged);
  ASSERT_TRUE(copied.ok()) << copied.error().message;
  ASSERT_TRUE(d.s.session.journal_context.has_value());
  EXPECT_EQ(*d.s.session.journal_context,
            (json::Value{{"clipboard", engine::write_clipboard_content_json(*d.s.session.clipboard)},
                         {"system", {{"direction", "write"}, {"publication", report}}}}));
  (void)d.s.display_digest();
  // Nothing is selected, so the merged copy covers the full canvas and can be compared with the
  // whole composite.
  EXPECT_EQ(d.clipboard.pixels, d.s.document().display.composite);
}

}  // namespace
}  // namespace tavelu::application
