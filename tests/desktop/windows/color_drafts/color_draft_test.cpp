// Colour adjustment drafts: which values change nothing, the preview that
// waits for 150 ms of still values over a hand-moved clock, the texture it
// fills and releases, and the dialog's Apply that a changed document or an
// open contact disables.

#include "desktop/windows/color_drafts/color_draft.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "desktop/windows/color_drafts/color_draft_dialog.h"
#include "support/fake_clock.h"
#include "support/fake_textures.h"
#include "support/headless_frames.h"

namespace tavelu::desktop {
namespace {

// Keeps immediate requests apart from delayed ones: a delay shows how much of the quiet time is
// left, an immediate request that a new preview is ready to be drawn.
struct CountedRepaints final : ui::RepaintRequests {
  void request_repaint() override { ++now; }
  void request_repaint_after(ui::Milliseconds delay) override { delays.push_back(delay); }
  int now = 0;
  std::vector<ui::Milliseconds> delays;
};

// Sets the kind along with the values, since the kind decides which values count.
DraftParameters hsl(double hue, double saturation, double lightness) {
  DraftParameters parameters;
  parameters.kind = AdjustmentPreviewKind::hsl;
  parameters.hsl = engine::Hsl{hue, saturation, lightness};
  return parameters;
}

struct DraftBench {
  test::FakeClock clock;
  test::FakeTextureRegistry textures;
  CountedRepaints repaints;
  int renders = 0;
  std::string refusal;
  // Document, revision, layer, layer label and whether a contact is open. Drafts are made from
  // this source, and step() compares them with whatever it holds by then, so changing it makes a
  // draft stale.
  DraftSource source{7, 3, 11, "Ink", false};

  ColorDraftServices services() {
    return ColorDraftServices{clock, textures, repaints,
                              [this](const ColorDraft&) -> Result<std::vector<std::uint32_t>, std::string> {
                                // Counts a refused render too, so the tests can tell a failure
                                // that is retried from one that is not. The refusal is read at the
                                // time of the call, so a test can set or clear it between steps.
                                ++renders;
                                if (!refusal.empty()) return fail(refusal);
                                return std::vector<std::uint32_t>(2 * 2, 0xFF336699);
                              },
                              2, 2};
  }
  // One frame's worth of preview work. Time moves only when the test advances the clock, and a
  // changed value is noticed only here.
  void step(ColorDraft& draft) { advance_color_draft_preview(draft, source, services()); }
};

TEST(ColorDraftValues, KindsTheirIdentityActionAndWindow) {
  struct Case {
    const char* action;
    const char* arguments;
    bool identity;
    const char* title;
    const char* window_id;
  };
  // The value that changes nothing differs by kind: zeros for most, but 256 levels for posterize,
  // which keeps all the values an 8-bit channel can have.
  const Case cases[] = {
      {"layer.hue_saturation", R"({"hue": 0, "saturation": 0, "lightness": 0})", true, "Hue/Saturation",
       "hsl-color-draft-window"},
      {"layer.hue_saturation", R"({"hue": 0, "saturation": 0, "lightness": 5})", false, "Hue/Saturation",
       "hsl-color-draft-window"},
      {"layer.brightness_contrast", R"({"brightness": 0, "contrast": 0})", true, "Brightness/Contrast",
       "tonal-color-draft-window"},
      {"layer.brightness_contrast", R"({"brightness": 0, "contrast": -10})", false, "Brightness/Contrast",
       "tonal-color-draft-window"},
      {"layer.grayscale", R"({"amount": 0})", true, "Grayscale", "grayscale-color-draft-window"},
      {"layer.grayscale", R"({"amount": 100})", false, "Grayscale", "grayscale-color-draft-window"},
      {"layer.posterize", R"({"levels": 256})", true, "Posterize", "posterize-color-draft-window"},
      {"layer.posterize", R"({"levels": 8})", false, "Posterize", "posterize-color-draft-window"},
      // A threshold has no value that changes nothing.
      {"layer.threshold", R"({"level": 0})", false, "Threshold", "threshold-color-draft-window"},
      {"layer.threshold", R"({"level": 255})", false, "Threshold", "threshold-color-draft-window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.arguments);
    const json::Value arguments = json::parse(c.arguments).value();
    const std::optional<DraftParameters> parameters = read_draft_parameters(c.action, arguments);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(draft_parameters_identity(*parameters), c.identity);
    EXPECT_EQ(draft_action(*parameters), c.action);
    EXPECT_EQ(draft_title(*parameters), c.title);
    EXPECT_EQ(draft_window_id(*parameters), c.window_id);
    // The arguments Apply sends read back as the same values.
    const std::optional<DraftParameters> again = read_draft_parameters(c.action, draft_arguments(*parameters));
    ASSERT_TRUE(again);
    EXPECT_TRUE(draft_parameters_equal(*parameters, *again));
  }
  // A hue given as text, with the other two values absent, and an action that is no adjustment
  // both read as nothing instead of falling back to defaults.
  EXPECT_FALSE(read_draft_parameters("layer.hue_saturation", json::Value{{"hue", "red"}}));
  EXPECT_FALSE(read_draft_parameters("layer.fill", json::Value::object()));
  // Threshold and posterize of the same number differ.
  DraftParameters threshold = *read_draft_parameters("layer.threshold", json::Value{{"level", 8}});
  DraftParameters posterize = *read_draft_parameters("layer.posterize", json::Value{{"levels", 8}});
  // Both hold the number 8, so only a comparison that includes the kind tells them apart.
  EXPECT_FALSE(draft_parameters_equal(threshold, posterize));
}

TEST(ColorDraftPreview, WaitsForQuietValuesThenRendersOnce) {
  DraftBench bench;
  ColorDraft draft = make_color_draft(hsl(10, 0, 0), bench.source, bench.clock.now());
  // A slider dragged every 100 ms: nothing is computed, a frame is asked
  // for when the wait would end.
  for (int step = 1; step <= 4; ++step) {
    bench.clock.advance(ui::Milliseconds(100));
    draft.parameters.hsl.hue = 10 + step;
    bench.step(draft);
    ASSERT_FALSE(bench.repaints.delays.empty());
    // Each step sees a new hue, so the wait starts over and the whole 150 ms are left, however
    // long the drag has lasted.
    EXPECT_EQ(bench.repaints.delays.back(), ui::Milliseconds(150));
  }
  EXPECT_EQ(bench.renders, 0);
  bench.clock.advance(ui::Milliseconds(100));
  bench.step(draft);
  EXPECT_EQ(bench.renders, 0);
  // The last change was seen at 400 ms and it is now 500 ms, so 150 - 100 = 50 ms remain. The
  // render comes at 550 ms.
  EXPECT_EQ(bench.repaints.delays.back(), ui::Milliseconds(50));
  bench.clock.advance(ui::Milliseconds(50));
  bench.step(draft);
  EXPECT_EQ(bench.renders, 1);
  // One immediate repaint, asked for with the render, so that the finished preview gets drawn.
  EXPECT_EQ(bench.repaints.now, 1);
  ASSERT_TRUE(draft.texture);
  ASSERT_TRUE(draft.shown);
  // The values of the last step, 10 + 4, and none from the middle of the drag.
  EXPECT_TRUE(draft_parameters_equal(*draft.shown, hsl(14, 0, 0)));
  ASSERT_EQ(bench.textures.uploads().size(), 1u);
  EXPECT_EQ(bench.textures.uploads()[0].name, "hsl-color-draft-window");
  // Opaque over the checkerboard: the colour's bytes, lowest first R, G, B.
  const std::vector<std::uint8_t>* pixels = bench.textures.pixels("hsl-color-draft-window");
  ASSERT_TRUE(pixels);
  // 0xFF336699 has its red in bits 16 to 23, so the bytes change order on the way to the texture.
  // With alpha 255 nothing of the checkerboard shows through.
  EXPECT_EQ(std::vector<std::uint8_t>(pixels->begin(), pixels->begin() + 4),
            (std::vector<std::uint8_t>{0x33, 0x66, 0x99, 0xFF}));
  // Nothing new: later frames compute nothing.
  bench.clock.advance(ui::Milliseconds(500));
  bench.step(draft);
  EXPECT_EQ(bench.renders, 1);
  // A new value fills the same texture in place.
  draft.parameters.hsl.saturation = -20;
  // This step notices the new value and starts the wait. Without it, the value would be first seen
  // after the clock had moved, and the next step would still be waiting.
  bench.step(draft);
  bench.clock.advance(ui::Milliseconds(150));
  bench.step(draft);
  EXPECT_EQ(bench.renders, 2);
  // The id is unchanged, so the handle the draft keeps still names the texture in the registry.
  EXPECT_EQ(bench.textures.find("hsl-color-draft-window")->id, draft.texture->id);
}

TEST(ColorDraftPreview, IdentityValuesReleaseTheTextureAndComputeNothing) {
  DraftBench bench;
  ColorDraft draft = make_color_draft(hsl(30, 0, 0), bench.source, bench.clock.now());
  // The wait counts from the draft's creation, so a single step after 150 ms is enough for the
  // first render.
  bench.clock.advance(ui::Milliseconds(150));
  bench.step(draft);
  ASSERT_EQ(bench.renders, 1);
  ASSERT_TRUE(bench.textures.find("hsl-color-draft-window"));
  draft.parameters = hsl(0, 0, 0);
  bench.step(draft);
  bench.clock.advance(ui::Milliseconds(150));
  bench.step(draft);
  // Still the one render from before: values that change nothing settle without calling the
  // renderer.
  EXPECT_EQ(bench.renders, 1);
  EXPECT_FALSE(draft.texture);
  // The texture has to leave the registry as well as the draft, or its memory would stay in use
  // with no one showing it.
  EXPECT_FALSE(bench.textures.find("hsl-color-draft-window"));
  // The identity values are recorded as shown, so the draft counts as up to date although it has
  // no texture.
  ASSERT_TRUE(draft.shown);
  EXPECT_TRUE(draft_parameters_equal(*draft.shown, hsl(0, 0, 0)));
}

TEST(ColorDraftPreview, NoRequestWhileOffStaleOrBusy) {
  struct Case {
    const char* name;
    bool preview_on;
    DraftSource source;
  };
  // The first row turns the preview off and keeps the source; each of the others changes the
  // source in one respect from the one the draft is made from.
  const Case cases[] = {
      {"preview off", false, {7, 3, 11, "Ink", false}},
      {"another document", true, {8, 3, 11, "Ink", false}},
      {"another revision", true, {7, 4, 11, "Ink", false}},
      {"another layer", true, {7, 3, 12, "Ink", false}},
      {"no active layer", true, {7, 3, std::nullopt, "", false}},
      {"a contact", true, {7, 3, 11, "Ink", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DraftBench bench;
    ColorDraft draft = make_color_draft(hsl(30, 0, 0), bench.source, bench.clock.now());
    draft.preview_on = c.preview_on;
    // Replaced after the draft was made, so the draft keeps the old source and the step sees the
    // new one.
    bench.source = c.source;
    // Far beyond 150 ms, so a missing render cannot be put down to the wait.
    bench.clock.advance(ui::Milliseconds(1000));
    bench.step(draft);
    EXPECT_EQ(bench.renders, 0);
    // No delayed repaint either: a draft that cannot render must not keep waking the interface.
    EXPECT_TRUE(bench.repaints.delays.empty());
  }
}

TEST(ColorDraftPreview, AFailureShowsItsTextUntilTheValuesChange) {
  DraftBench bench;
  bench.refusal = "stroke_active: A stroke is active";
  ColorDraft draft = make_color_draft(hsl(30, 0, 0), bench.source, bench.clock.now());
  bench.clock.advance(ui::Milliseconds(150));
  bench.step(draft);
  EXPECT_EQ(draft.error, "stroke_active: A stroke is active");
  // A failed render leaves nothing recorded as shown, so the old values are not taken for a
  // finished preview.
  EXPECT_FALSE(draft.shown);
  // Not retried while the values stay.
  bench.clock.advance(ui::Milliseconds(150));
  bench.step(draft);
  // A second quiet period passed without another attempt; otherwise a lasting refusal would be
  // repeated again and again.
  EXPECT_EQ(bench.renders, 1);
  bench.refusal.clear();
  draft.parameters.hsl.hue = 31;
  bench.step(draft);
  // The message goes as soon as the new value is noticed, before the next render has run.
  EXPECT_TRUE(draft.error.empty());
  bench.clock.advance(ui::Milliseconds(150));
  bench.step(draft);
  EXPECT_EQ(bench.renders, 2);
  EXPECT_TRUE(draft.shown);
}

TEST(ColorDraftPreview, RefreshRendersAtOnceAndRepinningTakesTheNewSource) {
  DraftBench bench;
  ColorDraft draft = make_color_draft(hsl(30, 0, 0), bench.source, bench.clock.now());
  bench.clock.advance(ui::Milliseconds(150));
  bench.step(draft);
  draft.parameters.hsl.hue = 40;
  // Lets the draft notice the new hue and start its wait, which is the wait the refresh then has
  // to cut short.
  bench.step(draft);
  // Right after a change, "Refresh Preview" does not wait.
  refresh_color_draft_preview(draft, bench.clock.now());
  bench.step(draft);
  EXPECT_EQ(bench.renders, 2);

  bench.source = DraftSource{7, 9, 12, "Layer 3", false};
  // Both the revision and the layer moved on. While the draft is stale it would not render at all.
  EXPECT_TRUE(color_draft_stale(draft, bench.source));
  // Takes the texture registry because the old preview, made from the former layer, has to be
  // released together with the old source.
  repin_color_draft(draft, bench.source, bench.textures, bench.clock.now());
  EXPECT_FALSE(color_draft_stale(draft, bench.source));
  EXPECT_EQ(draft.layer_label, "Layer 3");
  EXPECT_FALSE(draft.texture);
  EXPECT_FALSE(bench.textures.find("hsl-color-draft-window"));
  bench.clock.advance(ui::Milliseconds(150));
  // The hue is still 40, yet a new render is due: the earlier preview belonged to the other
  // source. The wait counts from the moment of repinning.
  bench.step(draft);
  EXPECT_EQ(bench.renders, 3);
}

// Presses Apply (drawn left of Cancel, on the last row) and reads the
// dialog's flags over the frames of the click.
ColorDraftButtons press_apply(bool stale, bool contact) {
  test::HeadlessUi ui;
  ColorDraft draft = make_color_draft(hsl(30, 0, 0), DraftSource{1, 1, 1, "Ink", false}, ui::Instant{});
  // Filled in by the body while it draws, so at least one frame has to run before the click can
  // aim at it.
  ImVec2 apply{};
  ColorDraftButtons seen;
  const auto body = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 500));
    ImGui::Begin("draft");
    const ColorDraftButtons buttons = show_color_draft_dialog(draft, stale, contact, ui::Instant{});
    // Reads the rectangle of the last item drawn, which has to be Cancel. Any widget added after
    // it in the dialog, or between these two calls, would move the click elsewhere.
    const ImVec2 cancel = ImGui::GetItemRectMin();
    const float width = ImGui::CalcTextSize("Apply").x + 2 * ImGui::GetStyle().FramePadding.x;
    // Works back from Cancel's left edge: one item spacing to Apply's right edge, then half of
    // Apply's width to its centre.
    apply = ImVec2(cancel.x - ImGui::GetStyle().ItemSpacing.x - width / 2, cancel.y + ImGui::GetFrameHeight() / 2);
    ImGui::End();
    // A button reports its click in a single frame, so the flags are gathered over all frames and
    // not read from the last one.
    seen.apply = seen.apply || buttons.apply;
    seen.cancel = seen.cancel || buttons.cancel;
  };
  // Two frames: the value area takes its height from the one before.
  ui.frames(2, body);
  ui.click(apply);
  ui.frames(3, body);
  return seen;
}

TEST(ColorDraftDialog, ApplyIsDisabledWhenTheDocumentChangedOrDuringAContact) {
  struct Case {
    bool stale;
    bool contact;
    bool applies;
  };
  // All four combinations. The first also shows that the computed position really hits Apply;
  // without it, a click that missed would look like a disabled button.
  const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stale " << c.stale << " contact " << c.contact);
    const ColorDraftButtons buttons = press_apply(c.stale, c.contact);
    EXPECT_EQ(buttons.apply, c.applies);
    // The click must not land on the neighbouring button either.
    EXPECT_FALSE(buttons.cancel);
  }
}

}  // namespace
}  // namespace tavelu::desktop
