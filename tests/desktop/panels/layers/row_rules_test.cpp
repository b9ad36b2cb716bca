// The rules of the Layers panel rows that need no frame: sizes, subtitle,
// badges, selection clicks, the link buttons and the group opacity edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "desktop/panels/layers/group_actions.h"
#include "desktop/panels/layers/group_opacity.h"
#include "desktop/panels/layers/layer_links.h"
#include "desktop/panels/layers/row_metrics.h"
#include "desktop/panels/layers/row_selection.h"
#include "desktop/panels/layers/thumbnails.h"
#include "engine/masks/mask_plane.h"
#include "layer_documents.h"
#include "ui/widgets/blend_mode_picker.h"

namespace tavelu::desktop {
namespace {

TEST(LayerRowMetrics, HeightsAndIndentsFromTheAppearance) {
  configuration::Appearance look;
  // max(2 × 8 + 26, 2 × 4 + 1.5 × 13 + 1.5 × 12) = max(42, 45.5)
  EXPECT_FLOAT_EQ(layer_row_height(look), 45.5f);
  EXPECT_FLOAT_EQ(item_row_height(look), 34.0f);
  configuration::Appearance broken = look;
  broken.small_font_size = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ(layer_row_height(broken), 42.0f);

  struct Case {
    std::uint64_t depth;
    float width;
    float indent;
  };
  // Per level 8 + 4; never past the width less 4 × 26.
  const Case cases[] = {{0, 272, 0}, {3, 272, 36}, {20, 272, 168}, {20, 150, 46}, {5, 104, 0}, {5, 90, 0}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(row_depth_indent(c.depth, c.width, look), c.indent) << c.depth << " in " << c.width;
}

TEST(LayerRowMetrics, SubtitleNamesTheBlendModeAndWholePercent) {
  const std::string multiply(ui::blend_mode_label(1));
  EXPECT_EQ(layer_subtitle(multiply, 128), "Multiply · 50%");
  EXPECT_EQ(layer_subtitle("Normal", 255), "Normal · 100%");
  EXPECT_EQ(layer_subtitle("Normal", 0), "Normal · 0%");
}

TEST(LayerRowMetrics, BadgesInTableOrderWithTheLinkMarkLast) {
  configuration::Appearance look;
  engine::LayerRecord record;
  record.id = 7;
  record.alpha_locked = record.pixel_locked = record.position_locked = true;
  record.links = engine::LayerLinks{{7, 8}};
  const RowBadges all = layer_row_badges(record, 7);
  ASSERT_EQ(all.badges.size(), 4u);
  EXPECT_EQ(all.badges[0].glyph, U'\uE3AE');
  EXPECT_EQ(all.badges[1].glyph, U'\uE3EC');
  EXPECT_EQ(all.badges[2].glyph, U'\uE899');
  EXPECT_EQ(all.badges[3].glyph, U'\uE89F');
  EXPECT_STREQ(all.badges[0].tooltip, "Line Art Reference");
  EXPECT_TRUE(all.link_mark);
  EXPECT_EQ(all.slots(), 5u);
  // Slots of 12 + 4 ending at 250: the link mark takes the last one.
  EXPECT_FLOAT_EQ(badge_slot_left(4, 5, 250, 0, look), 234);
  EXPECT_FLOAT_EQ(badge_slot_left(0, 5, 250, 0, look), 170);
  // Never left of the text column.
  EXPECT_FLOAT_EQ(badge_slot_left(0, 5, 250, 200, look), 200);

  engine::LayerRecord plain;
  plain.id = 3;
  plain.pixel_locked = true;
  const RowBadges one = layer_row_badges(plain, 7);
  ASSERT_EQ(one.badges.size(), 1u);
  EXPECT_STREQ(one.badges[0].tooltip, "Pixel Locked");
  EXPECT_FALSE(one.link_mark);
}

TEST(LayerRowMetrics, ColourMixingRoundsEachChannel) {
  // Accent (100, 150, 200) over (20, 20, 20), both opaque, at 0.15:
  // 32.5 -> 32, 40 -> 40, 47.5 -> 47, alpha 255.5 clamped to 255.
  const std::uint32_t accent = 0xFF000000u | (200u << 16) | (150u << 8) | 100u;
  const std::uint32_t surface = 0xFF141414u;
  EXPECT_EQ(mix_row_colour(accent, surface, 0.15f), 0xFF000000u | (47u << 16) | (40u << 8) | 32u);
}

// Layers with ids 1..10 at positions 0..9.
SelectionClick click_on(std::uint64_t clicked, std::vector<std::uint64_t> selection, std::uint64_t active,
                        std::vector<std::uint64_t> visible, bool ctrl, bool shift) {
  SelectionClick click;
  click.clicked = clicked;
  click.selection = std::move(selection);
  click.active = active;
  click.visible_rows = std::move(visible);
  for (std::uint64_t id = 1; id <= 10; ++id) click.layer_order.push_back(id);
  click.ctrl = ctrl;
  click.shift = shift;
  return click;
}

TEST(LayerRowSelection, ClicksAgainstVisibleRowsAndTheAnchor) {
  const std::vector<std::uint64_t> all{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  // 8 inside a collapsed group.
  const std::vector<std::uint64_t> some{10, 9, 7, 6, 5};
  struct Case {
    const char* what;
    SelectionClick click;
    std::optional<SelectionPlan> plan;
  };
  const Case cases[] = {
      {"plain click selects one", click_on(4, {3, 6}, 6, all, false, false), SelectionPlan{{4}, 4, 4}},
      // Positions 2, 5, 8 with 5 active: 2 and 8 are both three away.
      {"ctrl on the active picks the lower nearest", click_on(6, {3, 6, 9}, 6, all, true, false),
       SelectionPlan{{3, 9}, 3, 3}},
      {"ctrl on another selected keeps the active", click_on(9, {3, 6, 9}, 6, all, true, false),
       SelectionPlan{{3, 6}, 6, 6}},
      {"ctrl adds and activates", click_on(2, {3, 6}, 6, all, true, false), SelectionPlan{{3, 6, 2}, 2, 2}},
      {"ctrl on the only selected sends nothing", click_on(6, {6}, 6, all, true, false), std::nullopt},
      {"shift ranges over visible rows only", click_on(5, {9}, 9, some, false, true),
       SelectionPlan{{9, 7, 6, 5}, 5, 9}},
      {"shift onto a hidden row sends nothing", click_on(8, {9}, 9, some, false, true), std::nullopt},
      {"ctrl shift adds the range", click_on(5, {1, 9}, 9, some, true, true), SelectionPlan{{1, 9, 7, 6, 5}, 5, 9}},
      {"shift with the active filtered out anchors on the click", click_on(6, {8}, 8, some, false, true),
       SelectionPlan{{6}, 6, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(plan_selection_click(c.click), c.plan) << c.what;
}

TEST(LayerRowSelection, AStoredAnchorHoldsOnlyWhileTheSelectionIsUnchanged) {
  const std::vector<std::uint64_t> all{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  SelectionClick click = click_on(2, {6}, 6, all, false, true);
  click.stored = LayerSelectionAnchor{{6}, 8, 6};
  EXPECT_EQ(resolve_selection_anchor(click), 8u);
  EXPECT_EQ(plan_selection_click(click), (SelectionPlan{{8, 7, 6, 5, 4, 3, 2}, 2, 8}));
  // Changed elsewhere (a script selected 5): the active layer anchors.
  click.selection = {5, 6};
  EXPECT_EQ(resolve_selection_anchor(click), 6u);
  // The anchor's row is hidden.
  click.selection = {6};
  click.visible_rows = {10, 9, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(resolve_selection_anchor(click), 6u);
}

TEST(LayerLinkButtons, EnabledStatesAndTheNotice) {
  engine::Document document = testing::layer_document(5);
  for (std::size_t i = 0; i < 3; ++i) document.layers.records[i].links = engine::LayerLinks{{1, 2, 3}};
  // Layer 2 alone is selected and active.
  document.layers.active = 1;
  LinkSectionState linked = link_section_state(document);
  EXPECT_EQ(linked.selected, std::vector<std::uint64_t>{2});
  EXPECT_FALSE(linked.link_enabled);
  EXPECT_TRUE(linked.unlink_enabled);
  EXPECT_EQ(linked.active_link_size, 3u);

  // Two unlinked layers.
  document.layers.active = 3;
  document.layers.selected_ids = {4, 5};
  LinkSectionState two = link_section_state(document);
  EXPECT_TRUE(two.link_enabled);
  EXPECT_FALSE(two.unlink_enabled);
  EXPECT_EQ(two.active_link_size, 1u);

  const Action request = link_request({1, 4, 5}, false);
  EXPECT_EQ(request.action, "layer.links.set");
  EXPECT_FALSE(request.expected_revision.has_value());
  EXPECT_EQ(request.args, (json::Value{{"layer_ids", {1, 4, 5}}, {"linked", false}}));
}

TEST(GroupOpacityEdit, OneRequestWhenTheUserLetsGo) {
  GroupOpacityFrame frame;
  frame.group_opacity = 1.0f;
  frame.revision = 40;
  frame.generation = 3;
  // Press and drag to 40 %.
  frame.engaged = frame.changed = frame.pointer_down = true;
  frame.value = 0.7f;
  GroupOpacityStep step = step_group_opacity(std::nullopt, frame);
  ASSERT_TRUE(step.draft);
  EXPECT_FALSE(step.send);
  EXPECT_TRUE(step.draft->adjusting);
  frame.value = 0.4f;
  frame.revision = 41;  // the draft keeps the revision it began at
  step = step_group_opacity(step.draft, frame);
  EXPECT_FALSE(step.send);
  EXPECT_EQ(step.draft->revision, 40u);
  // Held still.
  frame.changed = false;
  step = step_group_opacity(step.draft, frame);
  EXPECT_FALSE(step.send);
  // Release.
  frame.engaged = frame.pointer_down = false;
  frame.drag_stopped = true;
  step = step_group_opacity(step.draft, frame);
  ASSERT_TRUE(step.send);
  EXPECT_FLOAT_EQ(*step.send, 0.4f);
  ASSERT_TRUE(step.draft);
  EXPECT_EQ(step.draft->state, OpacityDraftState::applied);
  EXPECT_EQ(step.draft->revision, 40u);
  // The next frames send nothing more.
  frame.drag_stopped = false;
  step = step_group_opacity(step.draft, frame);
  EXPECT_FALSE(step.send);
}

TEST(GroupOpacityEdit, BackToTheStartValueSendsNothing) {
  GroupOpacityFrame frame;
  frame.group_opacity = 1.0f;
  frame.engaged = frame.changed = frame.pointer_down = true;
  frame.value = 0.5f;
  GroupOpacityStep step = step_group_opacity(std::nullopt, frame);
  frame.value = 1.0f;
  step = step_group_opacity(step.draft, frame);
  frame.engaged = frame.changed = frame.pointer_down = false;
  frame.drag_stopped = true;
  step = step_group_opacity(step.draft, frame);
  EXPECT_FALSE(step.send);
  EXPECT_FALSE(step.draft);
  // A typed number is sent at once.
  GroupOpacityFrame typed;
  typed.group_opacity = 1.0f;
  typed.changed = true;
  typed.value = 0.25f;
  step = step_group_opacity(std::nullopt, typed);
  ASSERT_TRUE(step.send);
  EXPECT_FLOAT_EQ(*step.send, 0.25f);
  // Nothing engaged and no draft: nothing.
  EXPECT_FALSE(step_group_opacity(std::nullopt, GroupOpacityFrame{}).draft);
}

TEST(GroupActionsMenu, EnableRulesOfTheGroupCommands) {
  engine::Document document = testing::layer_document(4);
  QueryGroup group;
  group.id = 2;
  group.layer_ids = {1, 2};
  group.mergeable = false;
  group.merge_error = "Nothing to merge";
  const auto find = [](const std::vector<MenuEntryModel>& entries, std::string_view label) {
    for (const MenuEntryModel& entry : entries)
      if (entry.label == label) return entry;
    return MenuEntryModel{};
  };
  std::vector<MenuEntryModel> entries = group_actions_menu(document, group, GroupActionFacts{});
  EXPECT_EQ(find(entries, "Liquify Entire Group…").label, "");
  EXPECT_TRUE(find(entries, "Duplicate Group").enabled);
  EXPECT_FALSE(find(entries, "Merge Group").enabled);
  EXPECT_EQ(find(entries, "Merge Group").tooltip, "Nothing to merge");
  EXPECT_TRUE(find(entries, "Ungroup").enabled);
  EXPECT_EQ(find(entries, "Ungroup").request->args, (json::Value{{"group_id", 2}}));
  EXPECT_TRUE(find(entries, "Delete Group and Contents").enabled);
  EXPECT_EQ(find(entries, "New Layer in Group").request->args, (json::Value{{"parent_id", 2}}));

  // 4 + 13 layers would pass 16; a group's own mask blocks Ungroup; a group
  // of every layer cannot be deleted with them.
  group.layer_ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  document.masks.state.items.push_back(engine::MaskMetadata{{engine::MaskOwnerKind::kGroup, 2}, 1, 0, true, true, 255});
  entries = group_actions_menu(document, group, GroupActionFacts{});
  EXPECT_FALSE(find(entries, "Duplicate Group").enabled);
  EXPECT_FALSE(find(entries, "Ungroup").enabled);
  EXPECT_EQ(find(entries, "Ungroup").tooltip, "This group has its own mask. Remove that mask before ungrouping.");
  EXPECT_FALSE(find(entries, "Delete Group and Contents").enabled);
}

TEST(GroupActionsMenu, MoveToGroupListsPathsAndRefusesLoops) {
  const auto group = [](std::uint64_t id, const char* name, std::uint64_t parent, std::size_t children) {
    QueryGroup made;
    made.id = id;
    made.name = name;
    made.parent_id = parent;
    made.children.resize(children);
    return made;
  };
  // A holds B, B holds C; D at the root.
  const std::vector<QueryGroup> groups{group(1, "A", 0, 2), group(2, "B", 1, 1), group(3, "C", 2, 3), group(4, "D", 0, 0)};
  struct Expected {
    std::string label;
    bool enabled;
    std::uint64_t parent;
    std::size_t index;
  };
  const auto check = [&](std::uint64_t moved, const std::vector<Expected>& expected) {
    const std::vector<MenuEntryModel> entries = move_to_group_entries(groups, 5, moved);
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].label, expected[i].label);
      EXPECT_EQ(entries[i].enabled, expected[i].enabled) << moved << " into " << expected[i].label;
      EXPECT_EQ(entries[i].request->args,
                (json::Value{{"items", {{{"kind", "group"}, {"id", moved}}}}, {"parent_id", expected[i].parent},
                             {"index", expected[i].index}}));
    }
  };
  // B: itself, its parent A and its descendant C are refused.
  check(2, {{"Root Stack", true, 0, 5}, {"A", false, 1, 2}, {"A / B", false, 2, 1}, {"A / B / C", false, 3, 3},
            {"D", true, 4, 0}});
  // D at the root: the root is its parent.
  check(4, {{"Root Stack", false, 0, 5}, {"A", true, 1, 2}, {"A / B", true, 2, 1}, {"A / B / C", true, 3, 3},
            {"D", false, 4, 0}});
}

// A cell shows the mean of the pixels it covers, colour weighted by alpha:
// on 32 × 16 each cell covers two pixels of one row.
TEST(LayerRowThumbnails, ACellShowsTheMeanOfThePixelsItCovers) {
  engine::Document document = testing::layer_document(1, 8);
  document.width = 32;
  document.height = 16;
  std::vector<std::uint32_t>& pixels = document.layers.rasters[0].pixels;
  pixels.assign(32 * 16, 0);
  struct Case {
    std::size_t cell;
    std::uint32_t left, right, mean;
  };
  const Case cases[] = {
      // Half covered: alpha 127.5 rounds to 128, the colour is the opaque one's.
      {0, 0xFF2040A0u, 0x00000000u, 0x802040A0u},
      // Black and white: 127.5 each way, 128.
      {1, 0xFF000000u, 0xFFFFFFFFu, 0xFF808080u},
      // Half-transparent red beside blue: alpha 191.5 → 192; red 128 × 255 / 383
      // = 85.2 → 85, blue 255 × 255 / 383 = 169.8 → 170.
      {2, 0x80FF0000u, 0xFF0000FFu, 0xC05500AAu},
  };
  for (const Case& k : cases) {
    pixels[2 * k.cell] = k.left;
    pixels[2 * k.cell + 1] = k.right;
  }
  const ThumbnailCells cells = layer_thumbnail_cells(document, 0);
  for (const Case& k : cases) EXPECT_EQ(cells[k.cell], k.mean) << k.cell;
  EXPECT_EQ(cells[3], 0u);
  // A transparent layer gives nothing to draw over the background.
  pixels.assign(32 * 16, 0);
  const ThumbnailCells empty = layer_thumbnail_cells(document, 0);
  EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](std::uint32_t word) { return word >> 24 == 0; }));
}

// A line two pixels wide, far thinner than a cell, tints every cell it
// runs through: 2 of the 16 columns of each cell of the first column on
// 256 × 160, alpha 31.875 → 32. A mask's cells are the mean of its bytes.
TEST(LayerRowThumbnails, AThinLineTintsTheCellsItCrosses) {
  engine::Document document = testing::layer_document(1, 8);
  document.width = 256;
  document.height = 160;
  std::vector<std::uint32_t>& pixels = document.layers.rasters[0].pixels;
  pixels.assign(256 * 160, 0);
  for (std::uint64_t y = 0; y < 160; ++y) pixels[y * 256 + 5] = pixels[y * 256 + 6] = 0xFF336699u;
  const ThumbnailCells cells = layer_thumbnail_cells(document, 0);
  for (std::size_t r = 0; r < thumbnail_side; ++r) {
    EXPECT_EQ(cells[r * thumbnail_side], 0x20336699u) << r;
    EXPECT_EQ(cells[r * thumbnail_side + 1], 0u) << r;
  }
  engine::MaskPlane plane;
  plane.samples = std::vector<std::uint8_t>(256 * 160, 0);
  auto& bytes = std::get<engine::MaskPlane::Explicit>(plane.samples);
  for (std::uint64_t y = 0; y < 160; ++y) bytes[y * 256 + 5] = bytes[y * 256 + 6] = 255;
  const MaskThumbnailCells mask = mask_thumbnail_cells(document, plane);
  EXPECT_EQ(mask[0], 32);
  EXPECT_EQ(mask[1], 0);
}

}  // namespace
}  // namespace tavelu::desktop
