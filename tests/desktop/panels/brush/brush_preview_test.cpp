// The brush preview strip: which brush changes ask for a new picture (a
// tool's own fields never do), where the picture sits in its rectangle, and
// in real frames how often the worker is asked.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "common/base64.h"
#include "desktop/actions/action_launch.h"
#include "desktop/windows/run_command/run_command_window.h"
#include "desktop/panels/brush/brush_panel.h"
#include "desktop/panels/brush/brush_panel_state.h"
#include "desktop/panels/brush/brush_preview.h"
#include "desktop/panels/panel_harness.h"
#include "engine/forms/brush_parameters.h"
#include "plugins/registry/tool_definition.h"
#include "support/builtin_registry.h"
#include "support/fake_textures.h"

namespace tavelu::desktop {
namespace {

using Overridden = std::set<std::string, std::less<>>;

// Each case starts from two equal default brushes and changes one field of the second, so the
// answer can only come from that field and the names the tool fixes. Assigning a value the field
// already holds, as with gamma 1.0, is no change.
TEST(BrushPreview, OnlyAShownFieldTheToolDoesNotFixAsksForANewPicture) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::function<void(engine::PresetParameters&)> change;
    // Names of the fields the tool fixes. A difference in a named field is ignored, and the
    // pressure curve is ignored under either of two names, "pressure_curve" or "pressure_gamma".
    Overridden overridden;
    bool outdated;
  } cases[] = {
      {"nothing", [](auto&) {}, {}, false},
      {"radius", [](auto& p) { p.radius = 7; }, {}, true},
      {"radius fixed by the tool", [](auto& p) { p.radius = 7; }, {"radius"}, false},
      {"another field than the fixed one", [](auto& p) { p.flow = 0.5f; }, {"radius"}, true},
      {"the same gamma", [](auto& p) { p.pressure_gamma = 1.0f; }, {}, false},
      {"gamma", [](auto& p) { p.pressure_gamma = 0.65f; }, {}, true},
      {"a NaN never equals itself", [](auto& p) { p.tip_angle = std::numeric_limits<float>::quiet_NaN(); }, {}, true},
      {"curve", [](auto& p) { p.pressure_curve = engine::PressurePoints{25, 50, 75}; }, {}, true},
      {"curve while the tool fixes gamma", [](auto& p) { p.pressure_curve = engine::PressurePoints{25, 50, 75}; },
       {"pressure_gamma"}, false},
      {"curve while the tool fixes it", [](auto& p) { p.pressure_curve = engine::PressurePoints{25, 50, 75}; },
       {"pressure_curve"}, false},
      {"one variation member", [](auto& p) { p.variation.seed = 9; }, {}, true},
      {"texture depth", [](auto& p) { p.texture_depth = 0.5f; }, {}, true},
      {"adaptive stabilizer", [](auto& p) { p.adaptive_stabilizer = true; }, {}, true},
      {"symmetry is not shown", [](auto& p) { p.symmetry = engine::Symmetry::vertical; }, {}, false},
  };
  for (const auto& c : cases) {
    engine::PresetParameters cached;
    engine::PresetParameters current = cached;
    c.change(current);
    EXPECT_EQ(brush_preview_outdated(cached, current, c.overridden), c.outdated) << c.name;
  }
  // The same NaN on both sides still differs.
  engine::PresetParameters a;
  // Passing the same object twice shows that the comparison goes by value: a shortcut that treats
  // one object as equal to itself would break this.
  a.radius = nan;
  EXPECT_TRUE(brush_preview_outdated(a, a, {}));
}

// The cached tip and the first case come from two separate decodes of one text, so the comparison
// must not depend on which decode made the bitmap.
TEST(BrushPreview, TipBitmapsCompareByTheirBytes) {
  std::vector<std::uint8_t> bytes(4096, 0);
  bytes[100] = 200;
  const std::string text = encode_base64(bytes);
  // Byte 100 stays at 200 and only byte 101 changes, so both tips have the same length and
  // comparing sizes would miss the difference.
  bytes[101] = 1;
  const std::string other = encode_base64(bytes);
  engine::PresetParameters cached;
  cached.tip_bitmap = *engine::decode_tip_bitmap(text);
  engine::PresetParameters current;
  const struct {
    const char* name;
    std::string tip;
    bool outdated;
  } cases[] = {{"the same bytes read twice", text, false}, {"one byte more", other, true}, {"no tip", "", true}};
  for (const auto& c : cases) {
    current.tip_bitmap = *engine::decode_tip_bitmap(c.tip);
    EXPECT_EQ(brush_preview_outdated(cached, current, {}), c.outdated) << c.name;
  }
}

// The tighter side decides the size. In 400 × 60 the height does: 4 × 60 = 240 wide, with (400 -
// 240) / 2 = 80 left on each side. In 100 × 60 the width does: 100 / 4 = 25 high, with 17.5 above
// and below. A place without width shrinks to a point on its middle line, here y = 30.
TEST(BrushPreview, ThePictureIsAFourToOneRectangleCentredInItsPlace) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    ImVec2 min, max;
    ImVec2 place_min, place_max;
  } cases[] = {
      {{0, 0}, {400, 60}, {80, 0}, {320, 60}},
      {{0, 0}, {100, 60}, {0, 17.5f}, {100, 42.5f}},
      {{10, 20}, {10, 40}, {10, 30}, {10, 30}},
  };
  for (const auto& c : cases) {
    const PreviewPlace place = brush_preview_place(c.min, c.max);
    EXPECT_FLOAT_EQ(place.min.x, c.place_min.x);
    EXPECT_FLOAT_EQ(place.min.y, c.place_min.y);
    EXPECT_FLOAT_EQ(place.max.x, c.place_max.x);
    EXPECT_FLOAT_EQ(place.max.y, c.place_max.y);
  }
  // A width that is not a number: the full height.
  const PreviewPlace odd = brush_preview_place(ImVec2(0, 0), ImVec2(nan, 40));
  // Only the height is checked, because no horizontal position can be expected from a NaN edge.
  EXPECT_FLOAT_EQ(odd.max.y - odd.min.y, 40);
}

// Without a definition the key stands for the current brush and depends on the tool id. With a
// definition the definition alone decides, so the pencil's key is the same whichever id comes with
// it.
TEST(BrushPreview, KeysTellTheCurrentBrushAndEachToolApart) {
  const plugins::ToolDefinition& pencil = test::builtin_registry().registry.tools.at("pencil");
  EXPECT_EQ(brush_preview_key(nullptr, "pencil"), brush_preview_key(nullptr, "pencil"));
  EXPECT_NE(brush_preview_key(nullptr, "pencil"), brush_preview_key(&pencil, "brush"));
  EXPECT_NE(brush_preview_key(nullptr, "pencil"), brush_preview_key(nullptr, "brush"));
  EXPECT_EQ(brush_preview_key(&pencil, "brush"), brush_preview_key(&pencil, "eraser"));
}

// Stands in for the worker: a request hands out a new slot unless the queue is full, and a poll
// has a picture ready at once. Whether a strip draws therefore depends on its having a slot, not
// on timing.
struct CountingPreviews final : StrokePreviews {
  std::shared_ptr<StrokePreviewSlot> request(App&, const StrokePreviewSource& source) override {
    ++requests;
    last = source;
    // The refusal comes after the counting, so requests turned away are part of the total.
    if (full) return nullptr;
    return std::make_shared<StrokePreviewSlot>();
  }
  std::optional<ui::TextureInfo> poll(StrokePreviewSlot&, bool may_upload) override {
    ++polls;
    // Counts the polls that were allowed to upload. Polls made while uploads are forbidden raise
    // only the other counter.
    uploads += may_upload ? 1 : 0;
    return ui::TextureInfo{7, 192, 48, {ui::TextureSampling::linear, ui::TextureAlpha::premultiplied}};
  }
  const ui::TextureRegistry& textures() const override { return registry; }
  test::FakeTextureRegistry registry;
  int requests = 0;
  int polls = 0;
  int uploads = 0;
  bool full = false;
  // Holds the latest request only. When one frame asks twice, this is the second.
  StrokePreviewSource last;
};

// The request count runs on through the whole test, so each step relies on the ones before it: 2
// for the first frame, 3 after the radius, then 4, 5 and 6 around the full queue.
TEST(BrushPreview, TheWorkerIsAskedOnlyWhenAShownFieldChangesWhileUploadsAreAllowed) {
  PanelHarness panel{"brush-preview-requests"};
  App& app = panel.app();
  auto previews = std::make_shared<CountingPreviews>();
  app.brush_panel.previews = previews;
  // The painting manifest's marker, whose parameters fix its radius.
  const plugins::ToolDefinition& marker = app.runtime->registry.tools.at("marker");
  bool drawn = false, tool_drawn = false;
  bool may_upload = true;
  // The current brush is drawn before the marker, which is why the last source of the first frame
  // is the marker.
  const auto strip = [&](App& shown) {
    drawn = draw_brush_preview(shown, nullptr, ImVec2(0, 0), ImVec2(200, 50), IM_COL32_WHITE, may_upload);
    tool_drawn = draw_brush_preview(shown, &marker, ImVec2(0, 60), ImVec2(200, 110), IM_COL32_WHITE, may_upload);
  };

  panel.frame(strip);
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(tool_drawn);
  EXPECT_EQ(previews->requests, 2);
  EXPECT_EQ(previews->last.kind, StrokePreviewSourceKind::tool);
  EXPECT_EQ(previews->last.tool, "marker");
  panel.frames(3, strip);
  EXPECT_EQ(previews->requests, 2) << "nothing changed";

  app.session().parameters.color = "#FF0000";
  app.session().parameters.pressure_gamma = app.session().parameters.pressure_gamma;
  panel.frame(strip);
  EXPECT_EQ(previews->requests, 2) << "the colour and an unchanged gamma";

  // The tool fixes its radius: only the current brush is asked again.
  app.session().parameters.radius += 4;
  panel.frame(strip);
  EXPECT_EQ(previews->requests, 3);
  EXPECT_EQ(previews->last.kind, StrokePreviewSourceKind::current_brush);

  // While the canvas is busy the old pictures show and nothing is asked.
  may_upload = false;
  // This change stays unanswered while uploads are off. It is what causes the request once they
  // are allowed again, with no further edit.
  app.session().parameters.hardness = 0.2f;
  const int uploads = previews->uploads;
  panel.frames(2, strip);
  EXPECT_EQ(previews->requests, 3);
  EXPECT_EQ(previews->uploads, uploads);
  EXPECT_TRUE(drawn);

  // A full queue: nothing drawn, asked again the next frame. The marker
  // fixes its hardness too: only the current brush is asked.
  may_upload = true;
  previews->full = true;
  // The refused request also costs the current brush its old picture, while the marker keeps its
  // own because nothing it shows has changed.
  panel.frame(strip);
  EXPECT_FALSE(drawn);
  EXPECT_TRUE(tool_drawn);
  EXPECT_EQ(previews->requests, 4);
  // A refusal is not remembered as an answer: the same brush is asked for again in this frame, and
  // once more below until a slot is given.
  panel.frame(strip);
  EXPECT_EQ(previews->requests, 5);
  previews->full = false;
  panel.frame(strip);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(previews->requests, 6);
  panel.frame(strip);
  EXPECT_EQ(previews->requests, 6);

  // No rectangle, no request.
  app.session().parameters.flow = 0.5f;
  // The flow has just changed and uploads are allowed, so a request would be due. The rectangle
  // runs from x = 10 to x = 10, and its missing width alone holds the request back.
  panel.frame([&](App& shown) {
    drawn = draw_brush_preview(shown, nullptr, ImVec2(10, 10), ImVec2(10, 40), IM_COL32_WHITE, true);
  });
  EXPECT_FALSE(drawn);
  EXPECT_EQ(previews->requests, 6);
}

TEST(BrushPreview, ThePanelAsksForPicturesOnlyWhileTheCanvasIsIdle) {
  PanelHarness panel{"brush-preview-idle"};
  App& app = panel.app();
  auto previews = std::make_shared<CountingPreviews>();
  app.brush_panel.previews = previews;
  // A launched action's form holds the canvas: no contact, yet not idle.
  open_action_form(app, "selection.expand", json::Value::object());
  // Without an open form the zero counts below would say nothing about the idle rule.
  ASSERT_TRUE(app.actions.action_form);
  panel.frames(2, [](App& shown) { show_brush_panel(shown); });
  EXPECT_EQ(previews->requests, 0);
  EXPECT_EQ(previews->uploads, 0);
  // Escape closes the form's window.
  ImGui::SetCurrentContext(panel.harness.ui.context());
  show_run_command_window(app, true);
  ASSERT_FALSE(app.actions.dialogs.run_command);
  panel.frame([](App& shown) { show_brush_panel(shown); });
  EXPECT_GT(previews->requests, 0);
  EXPECT_GT(previews->uploads, 0);
}

TEST(BrushPreview, WithoutAWorkerTheStripDrawsNothing) {
  PanelHarness panel{"brush-preview-none"};
  // Starts as true so that the test fails if the strip is never called.
  bool drawn = true;
  panel.frame([&](App& shown) {
    drawn = draw_brush_preview(shown, nullptr, ImVec2(0, 0), ImVec2(200, 50), IM_COL32_WHITE, true);
  });
  EXPECT_FALSE(drawn);
}

}  // namespace
}  // namespace tavelu::desktop
