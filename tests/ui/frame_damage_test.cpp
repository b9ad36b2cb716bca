// What a frame changes on screen: two headless frames are filled in
// software (the support rasteriser, written apart from the damage code) and
// every pixel that differs between the pictures must lie inside the damage,
// which stays small when little changed.

#include "ui/frame_damage.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fake_textures.h"
#include "support/headless_frames.h"

namespace tavelu::test {
namespace {

// Three places depend on this size: the headless display, the framebuffer that merge_damage clips
// to and the area counted for full damage. They must agree, or the area bounds in the table would
// be measured against another screen.
const ImVec2 display{640, 480};
constexpr ImU32 backdrop = IM_COL32(20, 20, 24, 255);

using Body = std::function<void()>;

// A canvas window filling the display, with a second panel beside it.
void canvas(const Body& inside) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(420, 480));
  // NoBringToFrontOnFocus keeps the canvas behind the tip window that some cases open over it at
  // (300, 200). If focus could raise the canvas, the tip would be hidden and its case would change
  // no pixels.
  ImGui::Begin("Canvas", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.AddRectFilled(ImVec2(20, 20), ImVec2(400, 460), IM_COL32(200, 200, 200, 255));
  inside();
  ImGui::End();
}

// Position, size and the other rows are the same for every value, so two calls with different
// values differ in the second text row alone. That is why a bound of 200 * 30 pixels suits a
// changed value.
void panel(const std::string& value) {
  ImGui::SetNextWindowPos(ImVec2(430, 0));
  ImGui::SetNextWindowSize(ImVec2(210, 480));
  ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoDecoration);
  ImGui::TextUnformatted("Brush size");
  ImGui::TextUnformatted(value.c_str());
  ImGui::TextUnformatted("Opacity 100%");
  ImGui::Button("Apply");
  ImGui::End();
}

// Draws into the window that is current, so it has to run between Begin and End. Radius 12 with a
// 1.5 stroke spans about 26 pixels; moving it by (6, 3) touches about 32 by 29, which fits the 40
// * 40 bound with room for soft edges.
void ring(ImVec2 at) { ImGui::GetWindowDrawList()->AddCircle(at, 12.0f, IM_COL32(10, 10, 10, 255), 24, 1.5f); }

// Two overlapping windows; `raise_first` brings the one below to the front.
void overlapping(bool raise_first) {
  // First covers (40, 40) to (240, 200) and Second (120, 100) to (320, 260), so raising First
  // changes the shared part from (120, 100) to (240, 200) while neither window moves.
  for (const char* name : {"First", "Second"}) {
    const bool first = name[0] == 'F';
    ImGui::SetNextWindowPos(first ? ImVec2(40, 40) : ImVec2(120, 100));
    ImGui::SetNextWindowSize(ImVec2(200, 160));
    // The request applies to the next Begin, so it has to come before it. It is repeated in each
    // frame, which keeps First in front through all the settling frames.
    if (first && raise_first) ImGui::SetNextWindowFocus();
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted(name);
    ImGui::End();
  }
}

void tooltip_window() {
  ImGui::SetNextWindowPos(ImVec2(300, 200));
  ImGui::SetNextWindowSize(ImVec2(160, 60));
  ImGui::Begin("Tip", nullptr, ImGuiWindowFlags_NoDecoration);
  ImGui::TextUnformatted("A tip");
  ImGui::End();
}

// The last frame's draw data (the harness keeps its context aside).
const ImDrawData& drawn(const HeadlessUi& ui) {
  // GetDrawData reads the current context, so the harness's context is made current for the call
  // and cleared again. The reference points into that context and describes its last frame, so use
  // it before the next frame is drawn.
  ImGui::SetCurrentContext(ui.context());
  const ImDrawData& data = *ImGui::GetDrawData();
  ImGui::SetCurrentContext(nullptr);
  return data;
}

// One frame seen in two ways: the record feeds the damage code, and the picture shows what was
// really painted. Comparing the two is what gives the test its strength.
struct Frame {
  ui::FrameRecord record;
  RgbaImage picture;
};

// Draws `body` until the layout settles, then keeps that frame.
Frame settled(HeadlessUi& ui, const Body& body) {
  const auto frame = [&](const ui::FrameInput&) { body(); };
  // New windows need more than one frame to reach their final size and visibility, so an early
  // frame would show changes that come from layout and not from the body.
  ui.frames(3, frame);
  // Record and picture are both taken before another frame runs, so they describe the same one.
  // The record of the first state is read after the second state has been drawn, so it has to stay
  // valid across frames.
  return Frame{ui::record_frame(drawn(ui)), ui.picture(backdrop)};
}

// Boxes are half open: x0 and y0 belong to the box, x1 and y1 do not. A box {0, 0, 10, 10} holds
// pixel 9 but not pixel 10.
bool inside(const std::vector<ui::PixelBox>& boxes, std::int32_t x, std::int32_t y) {
  for (const ui::PixelBox& box : boxes)
    if (x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1) return true;
  return false;
}

// The pixels that differ and lie outside the damage, and how many differ.
struct Coverage {
  int outside = 0;
  int changed = 0;
};

// Walks the size of the first picture and reads the second at the same places, so both must have
// the same size. Here they come from the same display.
Coverage coverage(const RgbaImage& a, const RgbaImage& b, const ui::FrameDamage& damage) {
  Coverage c;
  for (std::uint32_t y = 0; y < a.height; ++y)
    for (std::uint32_t x = 0; x < a.width; ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ++c.changed;
      // Full damage covers every pixel whatever its box list holds. A merge to the whole leaves
      // that list empty, so without this test each changed pixel would count as outside.
      if (!damage.full && !inside(damage.boxes, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)))
        ++c.outside;
    }
  return c;
}

// Adds up the boxes one by one, so an overlap would count twice; callers pass merged damage, where
// overlapping boxes have become one. Full damage counts as 640 * 480 = 307200 pixels.
std::int64_t area(const ui::FrameDamage& damage) {
  if (damage.full) return static_cast<std::int64_t>(display.x * display.y);
  std::int64_t total = 0;
  for (const ui::PixelBox& box : damage.boxes) total += box.area();
  return total;
}

struct Change {
  const char* name;
  Body before;
  Body after;
  // The most pixels the merged damage may cover; 0: none at all; -1: any.
  std::int64_t most;
};

TEST(FrameDamage, EveryPixelThatChangesLiesInTheDamageAndLittleElseDoes) {
  const std::vector<Change> changes{
      {"nothing changes",
       [] { canvas([] { ring(ImVec2(200, 200)); }); panel("12 px"); },
       [] { canvas([] { ring(ImVec2(200, 200)); }); panel("12 px"); }, 0},
      {"the brush ring follows the pointer",
       [] { canvas([] { ring(ImVec2(200, 200)); }); panel("12 px"); },
       [] { canvas([] { ring(ImVec2(206, 203)); }); panel("12 px"); }, 40 * 40},
      {"a value in a panel changes its text",
       [] { canvas([] { ring(ImVec2(200, 200)); }); panel("12 px"); },
       [] { canvas([] { ring(ImVec2(200, 200)); }); panel("14 px"); }, 200 * 30},
      {"the ring moves and a value changes, far apart",
       [] { canvas([] { ring(ImVec2(100, 100)); }); panel("12 px"); },
       [] { canvas([] { ring(ImVec2(104, 100)); }); panel("13 px"); }, 40 * 40 + 200 * 30},
      {"a small window opens over the canvas",
       [] { canvas([] {}); panel("12 px"); },
       [] { canvas([] {}); panel("12 px"); tooltip_window(); }, 180 * 80},
      {"a small window closes",
       [] { canvas([] {}); panel("12 px"); tooltip_window(); },
       [] { canvas([] {}); panel("12 px"); }, 180 * 80},
      {"a window below comes to the front", [] { overlapping(false); }, [] { overlapping(true); }, -1},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Each case gets its own context, so windows, focus and stacking order from the case before
    // cannot leak into it. Both states of one case share the context, as two frames of one running
    // window would.
    HeadlessUi ui(display);
    const Frame before = settled(ui, change.before);
    const Frame after = settled(ui, change.after);
    const ui::FrameDamage damage =
        ui::merge_damage(ui::drawing_damage(before.record, after.record), static_cast<std::int32_t>(display.x),
                         static_cast<std::int32_t>(display.y));
    const Coverage c = coverage(before.picture, after.picture, damage);
    // This is the property that matters: a changed pixel outside the damage would stay stale on
    // screen. The size bounds below only keep the answer from being needlessly large.
    EXPECT_EQ(c.outside, 0) << c.changed << " pixels changed";
    if (change.most == 0) {
      EXPECT_EQ(c.changed, 0);
      EXPECT_TRUE(damage.empty());
    } else if (change.most > 0) {
      // Without a real change the check for pixels outside would pass with nothing to test.
      EXPECT_GT(c.changed, 0);
      EXPECT_FALSE(damage.full);
      EXPECT_LE(area(damage), change.most);
    } else {
      // Here the damage may be of any size, even the whole, but the swap must show in the
      // pictures.
      EXPECT_GT(c.changed, 0);
    }
  }
}

TEST(FrameDamage, AnotherDisplaySizeDamagesTheWhole) {
  HeadlessUi ui(display);
  const Frame before = settled(ui, [] { panel("12 px"); });
  ui::FrameRecord resized = before.record;
  // The drawing itself is left as it was, so full damage can come from nothing but the differing
  // display size.
  resized.display_size = ImVec2(800, 600);
  EXPECT_TRUE(ui::drawing_damage(before.record, resized).full);
}

TEST(FrameDamage, ChangedTexelsDamageWhereTheyAreShown) {
  // A 100 x 100 texture drawn twice its size at (10, 10), and once more
  // elsewhere at its size.
  HeadlessUi ui(display);
  FakeTextureRegistry textures;
  std::vector<std::uint8_t> grey(100 * 100 * 4, 128);
  const ui::TextureInfo texture = textures.upload("document", 100, 100, grey, 0).value();
  const auto body = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::Begin("Canvas", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::GetWindowDrawList()->AddImage(ui::imgui_texture(texture.id), ImVec2(10, 10), ImVec2(210, 210));
    ImGui::GetWindowDrawList()->AddImage(ui::imgui_texture(texture.id), ImVec2(300, 300), ImVec2(400, 400));
    ImGui::End();
  };
  // Two frames lay out the window before its draw data is read. The window fills the display, so
  // neither image is cut off by its edge.
  ui.frames(2, body);
  const ui::PixelRect dab{50, 50, 10, 10};
  const std::vector<ui::TextureChange> changes{{texture.id, dab, 100, 100}};
  const std::vector<ui::PixelBox> boxes = ui::texture_damage(drawn(ui), changes);
  // The texels 49..61 (one beside the change each way, which linear
  // sampling reads) at twice their size from 10, and at their size from
  // 300: at least those pixels, at most a few more.
  const auto holds = [](const ui::PixelBox& box, std::int32_t from, std::int32_t to) {
    return box.x0 <= from && box.y0 <= from && box.x1 >= to && box.y1 >= to && box.x0 >= from - 3 &&
           box.y0 >= from - 3 && box.x1 <= to + 3 && box.y1 <= to + 3;
  };
  ui::FrameDamage damage = ui::merge_damage(ui::FrameDamage{false, boxes}, 640, 480);
  // An assertion, since the next lines index both boxes. The two places lie far enough apart not
  // to merge.
  ASSERT_EQ(damage.boxes.size(), 2u);
  // 10 + 2 * 49 = 108 and 10 + 2 * 61 = 132, so the box may start from 105 to 108 and end from 132
  // to 135. The second image, drawn at its own size, gives 349 and 361 with the same slack.
  EXPECT_TRUE(holds(damage.boxes[0], 10 + 2 * 49, 10 + 2 * 61));
  EXPECT_TRUE(holds(damage.boxes[1], 300 + 49, 300 + 61));
  // The whole texture changed: everything it shows.
  const std::vector<ui::PixelBox> whole =
      ui::texture_damage(drawn(ui), {{texture.id, std::nullopt, 100, 100}});
  damage = ui::merge_damage(ui::FrameDamage{false, whole}, 640, 480);
  ASSERT_EQ(damage.boxes.size(), 2u);
  // The images cover 10 to 210 and 300 to 400; each box reaches one pixel beyond them on every
  // side.
  EXPECT_EQ(damage.boxes[0], (ui::PixelBox{9, 9, 211, 211}));
  EXPECT_EQ(damage.boxes[1], (ui::PixelBox{299, 299, 401, 401}));
  // Another texture's change shows nowhere here.
  EXPECT_TRUE(ui::texture_damage(drawn(ui), {{texture.id + 100, dab, 100, 100}}).empty());
}

TEST(FrameDamage, BoxesMergeWhenCloseAndBecomeTheWholeWhenLarge) {
  struct Case {
    const char* name;
    std::vector<ui::PixelBox> boxes;
    ui::FrameDamage merged;
  };
  // The framebuffer is 100 by 100. Gaps decide the merging: 50 pixels apart stays two boxes, 4
  // apart becomes one. In the third-box case the first two are 20 apart, but {8, 0, 32, 10}
  // overlaps both, so merging has to go on until {0, 0, 40, 10} is left. Damage lying wholly
  // outside ends empty, which is not the same as full, and 7000 of 10000 pixels already counts as
  // the whole.
  const std::vector<Case> cases{
      {"far apart stay apart", {{0, 0, 10, 10}, {60, 60, 70, 70}}, {false, {{0, 0, 10, 10}, {60, 60, 70, 70}}}},
      {"overlapping merge", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {false, {{0, 0, 20, 20}}}},
      {"a few pixels apart merge", {{0, 0, 10, 10}, {14, 0, 20, 10}}, {false, {{0, 0, 20, 10}}}},
      {"a merge that reaches a third takes it too",
       {{0, 0, 10, 10}, {30, 0, 40, 10}, {8, 0, 32, 10}},
       {false, {{0, 0, 40, 10}}}},
      {"clipped to the framebuffer", {{-5, -5, 10, 10}, {95, 95, 120, 120}}, {false, {{0, 0, 10, 10}, {95, 95, 100, 100}}}},
      {"outside it entirely", {{200, 200, 210, 210}}, {false, {}}},
      {"most of the framebuffer is the whole", {{0, 0, 100, 70}}, {true, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::FrameDamage merged = ui::merge_damage(ui::FrameDamage{false, c.boxes}, 100, 100);
    EXPECT_EQ(merged.full, c.merged.full);
    EXPECT_EQ(merged.boxes, c.merged.boxes);
  }
  // Many scattered boxes: one pass over their union.
  std::vector<ui::PixelBox> many;
  // Neighbours are 38 pixels apart, too far to merge by closeness alone, so the single box comes
  // from their number. The last one starts at 19 * 40 = 760 and ends at 762; the union is a thin
  // strip, so it does not become full damage.
  for (int i = 0; i < 20; ++i) many.push_back({i * 40, 0, i * 40 + 2, 2});
  const ui::FrameDamage merged = ui::merge_damage(ui::FrameDamage{false, many}, 1000, 1000);
  ASSERT_EQ(merged.boxes.size(), 1u);
  EXPECT_EQ(merged.boxes[0], (ui::PixelBox{0, 0, 762, 2}));
}

}  // namespace
}  // namespace tavelu::test
