// The harness every panel test stands on: real frames, scripted input, the
// recorders and the doubles behave as a window would.

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/fake_textures.h"
#include "support/headless_frames.h"
#include "support/recorders.h"

namespace tavelu::test {
namespace {

TEST(HeadlessFrames, AThreeFrameClickSendsExactlyOneAction) {
  HeadlessUi ui;
  ActionRecorder actions;
  // Stays at the origin until the panel has run once, which is why a frame has to come before the
  // click.
  ImVec2 button{};
  const auto panel = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(40, 30));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("Layers");
    if (ImGui::Button("Add Layer")) actions.push("layer.add");
    button = last_item_centre();
    ImGui::End();
  };
  ui.frame(panel);  // lays the panel out
  // Queues the press and the release together. They reach the toolkit in separate frames, and a
  // button reports its click on release, so the action comes with the second frame from here.
  ui.click(button);
  ui.frame(panel);  // pointer there, button pressed
  EXPECT_TRUE(actions.actions().empty());
  ui.frame(panel);  // released: the click
  ASSERT_EQ(actions.actions().size(), 1u);
  EXPECT_EQ(actions.actions()[0].action, "layer.add");
  EXPECT_EQ(actions.actions()[0].args, json::Value::object());
  // Idle frames must not repeat the click. They bring the total to 1 + 2 + 3 = 6.
  ui.frames(3, panel);
  EXPECT_EQ(actions.actions().size(), 1u);
  EXPECT_EQ(ui.frame_count(), 6u);
}

TEST(HeadlessFrames, KeysAndTextReachTheToolkitAndTheEventList) {
  HeadlessUi ui;
  char buffer[64] = {};
  ImVec2 field{};
  std::vector<ui::FrameInput> seen;
  // Keeps a copy of each frame's input, so the checks can look at it after the frame has ended.
  const auto panel = [&](const ui::FrameInput& input) {
    seen.push_back(input);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 100));
    ImGui::Begin("Name");
    ImGui::InputText("##name", buffer, sizeof buffer);
    field = last_item_centre();
    ImGui::End();
  };
  ui.frame(panel);
  ui.click(field);
  // Two frames give the field its press and its release; it must be active before text is typed,
  // or the letters would go nowhere.
  ui.frame(panel);
  ui.frame(panel);
  ui.type("Ink");
  ui.frame(panel);
  EXPECT_STREQ(buffer, "Ink");
  ASSERT_EQ(seen.back().events.size(), 1u);
  EXPECT_EQ(std::get<ui::TextEvent>(seen.back().events[0]).text, "Ink");
  ui.key(ui::Key::B, true, {.ctrl = true});
  ui.frame(panel);
  const ui::FrameInput& last = seen.back();
  ASSERT_EQ(last.events.size(), 1u);
  EXPECT_TRUE(last.key_pressed(ui::Key::B));
  EXPECT_TRUE(last.key_held(ui::Key::B));
  EXPECT_TRUE(last.modifiers.ctrl);
  // B counts as held until this release arrives, not just in the frame of its press.
  ui.key(ui::Key::B, false);
  ui.frame(panel);
  EXPECT_FALSE(seen.back().key_held(ui::Key::B));
}

TEST(HeadlessFrames, AFakeClockAdvancedFiresAPendingRepaint) {
  HeadlessUi ui;
  int frames = 0;
  const auto body = [&](const ui::FrameInput&) { ++frames; };
  ui.repaints().request_repaint_after(ui::Milliseconds(100));
  EXPECT_FALSE(ui.frame_if_due(body));
  ui.clock().advance(ui::Milliseconds(99));
  // The deadline is inclusive: nothing at 99 ms, a frame at exactly 100 ms. That frame uses the
  // request up, so asking again at the same time draws nothing and the body has run once.
  EXPECT_FALSE(ui.frame_if_due(body));
  ui.clock().advance(ui::Milliseconds(1));
  EXPECT_TRUE(ui.frame_if_due(body));
  EXPECT_FALSE(ui.frame_if_due(body));
  EXPECT_EQ(frames, 1);
}

TEST(FakeTextures, ACreateAndARectangleUpdateAreTwoUploads) {
  FakeTextureRegistry textures;
  std::vector<std::uint8_t> plane(8 * 4 * 4, 0);
  const auto created = textures.upload("document", 8, 4, plane, 0);
  ASSERT_TRUE(created.ok());
  // A 2x2 block taken from a plane 8 pixels wide, at (3, 1).
  std::vector<std::uint8_t> block(8 * 4 * 4, 0);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
  // The rows of the source lie 8 * 4 = 32 bytes apart, but the last one needs just its two pixels,
  // 8 bytes. So 32 + 8 = 40 bytes are enough, and the update must not demand a full last row.
  ASSERT_TRUE(textures.update("document", {3, 1, 2, 2}, std::span(block).subspan(0, 8 * 4 + 8), 8 * 4).ok());
  ASSERT_EQ(textures.uploads().size(), 2u);
  EXPECT_EQ(textures.uploads()[0].kind, FakeTextureRegistry::UploadKind::full);
  EXPECT_EQ(textures.uploads()[0].rect, (ui::PixelRect{0, 0, 8, 4}));
  EXPECT_EQ(textures.uploads()[1].kind, FakeTextureRegistry::UploadKind::rectangle);
  EXPECT_EQ(textures.uploads()[1].rect, (ui::PixelRect{3, 1, 2, 2}));
  EXPECT_EQ(textures.uploads()[1].id, created->id);
  const std::vector<std::uint8_t>& stored = *textures.pixels("document");
  // Pixel (3,1) is the block's first pixel, (4,2) its second row's second.
  EXPECT_EQ(stored[(1 * 8 + 3) * 4], 0);
  // Each byte of the block holds its own index, so the stored value tells where it was read from:
  // one row down is 32 and one pixel right is 4 more, giving 36.
  EXPECT_EQ(stored[(2 * 8 + 4) * 4], 32 + 4);
  EXPECT_EQ(stored[(0 * 8 + 0) * 4], 0);
  // A refused update records nothing.
  EXPECT_FALSE(textures.update("document", {7, 3, 2, 2}, block, 0).ok());
  // The refusal above is for bounds: from (7, 3) a 2 by 2 block would reach column 9 and row 5 of
  // an 8 by 4 texture. This one is for a name that was not uploaded.
  EXPECT_FALSE(textures.update("missing", {0, 0, 1, 1}, block, 0).ok());
  EXPECT_EQ(textures.uploads().size(), 2u);
}

}  // namespace
}  // namespace tavelu::test
