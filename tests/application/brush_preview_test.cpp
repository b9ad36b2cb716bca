// Stroke previews through the executor and the worker that renders the brush
// panel's cards, on the stand-in stroke-preview slot of brush_fixture.h.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>

#include "application/brush/brush_preview.h"
#include "application/brush/brush_preview_worker.h"
#include "brush_fixture.h"
#include "common/base64.h"

namespace tavelu::application {
namespace {

using testing::BrushFixture;
using testing::BrushSlots;
using testing::failed_first;

// The options record the slot was given, as the ABI lays it out.
const ToolOptionsExtended& slot_options() {
  // One static record is refilled on each call and returned by reference, so a reference taken
  // earlier shows the newest preview's options. Compare a record before asking for the next one.
  static ToolOptionsExtended record;
  record = ToolOptionsExtended{};
  const auto& bytes = BrushSlots::get().preview_options;
  // The slot's record may be shorter than the struct. With 80 bytes only the first 80 are
  // overwritten, and the fields behind them keep the values set by the reset above instead of
  // those of an earlier, longer record.
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
  return record;
}

TEST(BrushPreview, RadiusIsTwiceTheRootWithinItsBounds) {
  // 2 sqrt(r) clamped to 1.5..12: sqrt(0.5) * 2 is about 1.41.
  const std::pair<float, float> cases[] = {{1, 2}, {0.5f, 1.5f}, {9, 6}, {36, 12}, {200, 12}, {4, 4}};
  // Exact comparison works because the unclamped cases are perfect squares: 9 gives 2 * 3 = 6 and
  // 4 gives 4. 200 gives about 28.3 and is cut to 12, while 36 lands on the upper bound by itself.
  for (const auto& [radius, expected] : cases) EXPECT_EQ(preview_radius(radius), expected) << radius;
}

TEST(BrushPreview, AnswerAndWhatTheSlotIsGiven) {
  BrushFixture fixture;
  fixture.session.parameters.color = "#102030";
  fixture.session.parameters.radius = 36;
  const json::Value preview = fixture.result("brush.preview");
  EXPECT_EQ(preview["width"], 192);
  EXPECT_EQ(preview["height"], 48);
  EXPECT_EQ(preview["format"], "a8");
  EXPECT_EQ(preview["radius"], 12.0);
  EXPECT_EQ(preview["tool_id"], "brush");
  const std::string data = preview["data"];
  // 192 * 48 is 9216 coverage bytes, one per pixel. Base64 turns each 3 bytes into 4 characters,
  // so 9216 / 3 * 4 = 12288, with no padding because 9216 divides by 3.
  EXPECT_EQ(data.size(), 12288u);
  EXPECT_EQ(decode_canonical_base64(data, 12288), std::vector<std::uint8_t>(9216, 7));

  // This refers to the shared slot record, so the check at the end of the test sees the eraser
  // preview made later.
  const BrushSlots& slots = BrushSlots::get();
  EXPECT_EQ(slots.preview_tool, 1u);
  EXPECT_EQ(slots.preview_settings.radius, 12.0f);
  EXPECT_EQ(slots.preview_settings.color, 0x102030u);
  EXPECT_EQ(slots.preview_options.size(), 80u);
  EXPECT_EQ(slot_options().base.flags, 0u);
  EXPECT_EQ(fixture.session.parameters.radius, 36.0f);  // the brush is left alone

  // Overrides change the preview only; radius 9 previews at 6.
  EXPECT_EQ(fixture.result("brush.preview", {{"overrides", {{"radius", 9}}}})["radius"], 6.0);
  EXPECT_EQ(fixture.session.parameters.radius, 36.0f);
  // The next preview names no tool, so it follows the session's selection, and the slot receives 2
  // where the brush gave 1.
  ASSERT_TRUE(fixture.run("tool.select", {{"tool", "eraser"}}).ok());
  fixture.result("brush.preview");
  EXPECT_EQ(slots.preview_tool, 2u);
}

// The record is only as long as the features in use need: 80 bytes for the base, then 128, 160 or
// 176. A flag can be raised without growing it, as stroke opacity and tip geometry do, and flow by
// itself raises none.
TEST(BrushPreview, OptionsRecordCarriesTheFeaturesInUse) {
  struct Case {
    const char* name;
    json::Value overrides;
    std::uint32_t size;
    std::uint32_t flags;
  };
  const Case cases[] = {
      {"stroke opacity", {{"opacity_mode", "stroke"}, {"flow", 0.5}}, 80, TAVELU_OPTION_STROKE_OPACITY},
      {"flow alone", {{"flow", 0.5}}, 80, 0},
      {"tip geometry", {{"tip_roundness", 0.5}}, 80, TAVELU_OPTION_TIP_GEOMETRY},
      {"texture", {{"texture", "paper"}}, 128, TAVELU_OPTION_TIP_TEXTURE},
      {"variation", {{"variation", {{"seed", 4}}}}, 160, TAVELU_OPTION_VARIATION},
      {"adaptive stabilizer", {{"adaptive_stabilizer", true}}, 160, TAVELU_OPTION_VARIATION},
      {"pressure curve", {{"pressure_curve", {10, 50, 90}}}, 176, TAVELU_OPTION_PRESSURE_CURVE},
      // Previews are never mirrored, so symmetry adds nothing.
      {"symmetry", {{"symmetry", "both"}, {"symmetry_x", 0.2}}, 80, 0},
  };
  for (const Case& c : cases) {
    BrushFixture fixture;
    fixture.result("brush.preview", {{"overrides", c.overrides}});
    EXPECT_EQ(BrushSlots::get().preview_options.size(), c.size) << c.name;
    const ToolOptionsExtended& record = slot_options();
    EXPECT_EQ(record.base.flags, c.flags) << c.name;
    // The 80-byte records end before the symmetry fields, so there slot_options would only show
    // its own defaults. In the longer ones the slot must have been given symmetry 0 and the axis
    // at 0.5.
    if (c.size >= 96) {
      EXPECT_EQ(record.symmetry, 0u) << c.name;
      EXPECT_EQ(record.symmetry_x, 0.5f) << c.name;
    }
  }

  // The background colour travels with a colour variation only.
  BrushFixture fixture;
  fixture.session.parameters.background_color = "#ABCDEF";
  fixture.result("brush.preview", {{"overrides", {{"variation", {{"color", 0.5}}}}}});
  EXPECT_EQ(slot_options().color_jitter_target, 0xABCDEFu);
  // This is still a variation, but of size, so the target must return to 0 although the session
  // keeps its background colour.
  fixture.result("brush.preview", {{"overrides", {{"variation", {{"size", 0.5}}}}}});
  EXPECT_EQ(slot_options().color_jitter_target, 0u);
}

TEST(BrushPreview, SymmetryNeedsNoSymmetryFeature) {
  // The bit is widened to 64 bits before it is inverted, so that the mask clears this one feature
  // and keeps the upper half of the word.
  BrushFixture fixture(TAVELU_OPTION_ALL & ~std::uint64_t{TAVELU_OPTION_SYMMETRY});
  fixture.session.parameters.symmetry = engine::Symmetry::both;
  fixture.session.parameters.symmetry_x = 0.2f;
  fixture.result("brush.preview");
  // A copy is needed, since the second preview overwrites the slot's bytes. The two records must
  // match byte for byte: neither the mode nor the 0.2 axis may leak into a preview.
  const std::vector<std::uint8_t> mirrored = BrushSlots::get().preview_options;
  fixture.session.parameters.symmetry = engine::Symmetry::off;
  fixture.session.parameters.symmetry_x = 0.5f;
  fixture.result("brush.preview");
  EXPECT_EQ(BrushSlots::get().preview_options, mirrored);
}

TEST(BrushPreview, Refusals) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> word;
    testing::TipSlots slots;
    json::Value args;
    ActionError error;
  };
  const Case cases[] = {
      {"both selectors", TAVELU_OPTION_ALL, {}, {{"tool_id", "brush"}, {"preset_id", 1}},
       {"invalid_arguments", "Choose either a tool or a saved preset"}},
      {"stale token", TAVELU_OPTION_ALL, {}, {{"expected_library_token", 2}},
       {"preset_library_changed", "The preset library changed; refresh the library before retrying"}},
      {"unknown tool", TAVELU_OPTION_ALL, {}, {{"tool_id", "airbrush"}}, {"unknown_tool", "airbrush"}},
      {"unknown preset", TAVELU_OPTION_ALL, {}, {{"preset_id", 3}}, {"unknown_preset", "The user preset does not exist"}},
      {"picker", TAVELU_OPTION_ALL, {}, {{"tool_id", "picker"}},
       {"brush_preview", "Select a Brush or Eraser to preview a stroke"}},
      {"no stroke preview slot", TAVELU_OPTION_ALL, {.stroke_preview = false}, json::Value::object(),
       {"tool_options_unsupported", "Tool library cannot preview brush strokes"}},
      {"no tip sources", TAVELU_OPTION_ALL, {.tip_sources = false}, json::Value::object(),
       {"tool_options_unsupported", "Tool library cannot preview brush strokes"}},
      {"feature missing", 0, {}, {{"overrides", {{"texture", "dots"}}}},
       {"tool_options_unsupported", "Tool library does not support bitmap tips or brush textures"}},
      {"overrides refused", TAVELU_OPTION_ALL, {}, {{"overrides", {{"color", "#12345G"}}}},
       {"invalid_color", "Color requires #RRGGBB"}},
  };
  for (const Case& c : cases) {
    // Each row gets its own library word and slots, so a refusal depends on that row alone. The
    // word is the set of features the library declares, and 0 declares none.
    BrushFixture fixture(c.word, c.slots);
    EXPECT_EQ(fixture.refused("brush.preview", c.args), (ActionError{c.error.code, failed_first(c.error.message)}))
        << c.name;
  }

  BrushFixture fixture;
  // A non-zero answer from the slot is reported as a failed preview.
  BrushSlots::get().preview_answer = 1;
  EXPECT_EQ(fixture.refused("brush.preview"),
            (ActionError{"brush_preview", failed_first("Brush stroke preview failed")}));
  // The answer goes back to 0 first because a failed slot and an unsuitable tool share the code
  // brush_preview. With the slot working again, the refusal below can only come from the picker.
  BrushSlots::get().preview_answer = 0;
  ASSERT_TRUE(fixture.run("tool.select", {{"tool", "picker"}}).ok());
  EXPECT_EQ(fixture.refused("brush.preview").code, "brush_preview");
}

TEST(BrushPreview, APresetIsPaintedInTheCurrentColours) {
  BrushFixture fixture;
  configuration::UserPreset preset;
  preset.id = 4;
  preset.name = "Wide";
  preset.owner = "painting";
  preset.tool_id = "eraser";
  // 2 * sqrt(100) is 20, so the preview radius is cut to 12.
  preset.parameters.radius = 100;
  fixture.session.presets.library.items.push_back(preset);
  fixture.session.presets.library.next_id = 5;
  // The preset was given no colour of its own choosing, and the slot must receive this session
  // colour in its place.
  fixture.session.parameters.color = "#C02040";

  const json::Value preview = fixture.result("brush.preview", {{"preset_id", 4}});
  EXPECT_EQ(preview["tool_id"], "eraser");
  EXPECT_EQ(preview["radius"], 12.0);
  EXPECT_EQ(BrushSlots::get().preview_tool, 2u);
  EXPECT_EQ(BrushSlots::get().preview_settings.color, 0xC02040u);
  // Previewing an eraser preset must not switch the session's tool.
  EXPECT_EQ(fixture.session.selected_tool, "brush");

  // The preset names "painting" as its owner. Once the registry gives the tool to another owner,
  // the preset is refused even though a tool with that id still exists.
  fixture.registry.tool_owners["eraser"] = "someone_else";
  EXPECT_EQ(fixture.refused("brush.preview", {{"preset_id", 4}}),
            (ActionError{"preset_provider", failed_first("The preset's registered tool is unavailable")}));
}

// The interface's side of the worker: how often, and how soon, it was asked
// to draw again.
class Redraws : public PreviewRedraw {
 public:
  // The mutex lets the worker report a finished render while the test thread is waiting or reading
  // the delays.
  void request_redraw(std::chrono::milliseconds after) override {
    std::lock_guard lock(mutex_);
    delays_.push_back(after);
    changed_.notify_all();
  }
  // The count is checked under the lock, so a redraw that came before the wait is not missed.
  // After 30 seconds the delays so far are returned, and a missing redraw shows up as a failed
  // comparison instead of a hang.
  std::vector<std::chrono::milliseconds> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return delays_.size() >= count; });
    return delays_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::chrono::milliseconds> delays_;
};

BrushPreviewRequest request_of(const BrushFixture& fixture) {
  auto request = resolve_brush_preview_request(fixture.session, PreviewSelector{});
  EXPECT_TRUE(request.ok());
  return std::move(request).value();
}

TEST(BrushPreviewWorker, RendersLiveCardsInOrderAndSkipsDiscardedOnes) {
  BrushFixture fixture;
  auto gui = std::make_shared<Redraws>();
  // Holds the slot on the first render until the queue has been filled.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> entered;
  bool first = true;
  // The hook captures locals by reference, so they have to outlive the worker, whose inner scope
  // ends first. The flag lets later renders pass straight through; setting the promise a second
  // time would throw.
  BrushSlots::get().inside_preview = [&] {
    if (!first) return;
    first = false;
    entered.set_value();
    released.wait();
  };

  auto card = std::make_shared<StrokeCard>();
  auto discarded = std::make_shared<StrokeCard>();
  {
    BrushPreviewWorker worker;
    ASSERT_TRUE(worker.request(request_of(fixture), card, gui));
    // Waiting here makes sure that the first request has left the queue. Otherwise it could still
    // take one of the eight places, and one of the requests below would be refused too early.
    entered.get_future().wait();
    // The first render is in the slot: eight more fill the queue.
    ASSERT_TRUE(worker.request(request_of(fixture), discarded, gui));
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(worker.request(request_of(fixture), card, gui));
    // The discarded card and seven live ones fill the eight places, so this ninth waiting request
    // is turned away.
    EXPECT_FALSE(worker.request(request_of(fixture), card, gui));
    // The only redraw so far belongs to the refused request, which asks the interface to try again
    // after the retry delay. The first render is still held and has reported nothing.
    EXPECT_EQ(gui->wait_for(1), (std::vector<std::chrono::milliseconds>{preview_retry_delay}));
    // The test drops its card while the slot is held, so the worker cannot reach that entry first.
    // The queue must not keep a card alive, or it would be rendered anyway.
    discarded.reset();
    // The slot must be released before the scope closes, because the worker's end waits for the
    // queued renders and would otherwise never come.
    release.set_value();
  }  // the worker finishes what was queued before it ends

  // The first render, then the seven queued for the live card; none for the
  // discarded one.
  EXPECT_EQ(BrushSlots::get().previews, 8);
  // One retry for the refused request plus one redraw for each of the 8 renders makes 9.
  EXPECT_EQ(gui->wait_for(9).size(), 9u);
  std::lock_guard lock(card->lock);
  // Each coverage byte 7 is repeated in all four bytes of its pixel, giving 0x07070707 for 192 *
  // 48 pixels.
  EXPECT_EQ(card->image, std::vector<std::uint32_t>(9216, 0x07070707u));
}

TEST(BrushPreviewWorker, AFailedRenderKeepsThePicture) {
  BrushFixture fixture;
  auto gui = std::make_shared<Redraws>();
  auto card = std::make_shared<StrokeCard>();
  // The old picture differs from what a successful render would store, so any overwrite would
  // show.
  card->image.assign(9216, 0x01010101u);
  BrushSlots::get().preview_answer = 1;
  {
    BrushPreviewWorker worker;
    ASSERT_TRUE(worker.request(request_of(fixture), card, gui));
  }
  // A failed render still asks for one redraw, although the card's image stays as it was.
  EXPECT_EQ(gui->wait_for(1).size(), 1u);
  EXPECT_EQ(card->image, std::vector<std::uint32_t>(9216, 0x01010101u));
}

}  // namespace
}  // namespace tavelu::application
