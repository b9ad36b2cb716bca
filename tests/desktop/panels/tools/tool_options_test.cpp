// The Tool Options tab's own rules over a real App: the header's title,
// the size and percent rows, the wand's sampling sent once per change,
// the line-art reference's label and choices, New Flats Layer's limits,
// the fill options' capabilities, and the selection menu's arguments.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui_internal.h>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "application/workbench/sampling_state.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/tools/fill_sampling.h"
#include "engine/document/document_limits.h"
#include "desktop/panels/tools/line_art_reference.h"
#include "desktop/panels/tools/movement_options.h"
#include "desktop/panels/tools/option_row.h"
#include "desktop/panels/tools/selection_actions_menu.h"
#include "desktop/panels/tools/tool_options_panel.h"
#include "desktop/panels/panel_harness.h"
#include "support/builtin_registry.h"
#include "support/frame_text.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

TEST(ToolOptionsTitle, APresetToolNamesTheHeaderWithoutItsPresetEnding) {
  // The painting manifest's tools, and titles a plugin's preset might
  // carry that none of them has.
  plugins::PluginRegistry registry;
  // The built-in tools are copied into a registry of the test's own, so the entries added below
  // stand beside the real ones without touching the shared fixture.
  registry.tools = test::builtin_registry().registry.tools;
  const auto add = [&registry](const char* id, const char* title, bool preset) {
    plugins::ToolDefinition tool;
    tool.id = id;
    tool.title = title;
    tool.preset = preset;
    registry.tools[id] = tool;
  };
  // These three sit at the edges of the rule. " Preset" is all ending and leaves an empty title;
  // "Preset" lacks the space before it and stays whole; "Plain Preset" has the ending but no
  // preset flag, so the toolbox entry's title is used.
  add("blank", " Preset", true);
  add("bare", "Preset", true);
  add("plain", "Plain Preset", false);
  const ToolboxEntry brush{"brush", "Brush Tool", "painting", 0};
  const struct {
    ToolboxMode mode;
    const char* active;
    const char* title;
  } cases[] = {
      {ToolboxMode::paint, "paint", "Brush"},   {ToolboxMode::paint, "erase", "Eraser"},
      {ToolboxMode::paint, "ink", "Ink"},       {ToolboxMode::paint, "blank", ""},
      {ToolboxMode::paint, "bare", "Preset"},   {ToolboxMode::paint, "plain", "Brush Tool"},
      {ToolboxMode::paint, "missing", "Brush Tool"}, {ToolboxMode::paint, "brush", "Brush Tool"},
      {ToolboxMode::gradient, "ink", "Brush Tool"},
  };
  // The active tool counts only in paint mode: "ink" gives "Ink" there but "Brush Tool" under
  // gradient. An id the registry lacks, such as "missing", falls back to the entry's title as
  // well.
  for (const auto& c : cases)
    EXPECT_EQ(tool_options_title(brush, c.mode, c.active, registry).title, c.title) << c.active;
  EXPECT_EQ(tool_options_title(brush, ToolboxMode::gradient, "ink", registry).plugin, "painting");
}

// The panel in a window wide enough for one row of controls.
struct OptionsPanel {
  explicit OptionsPanel(std::string_view name) : panel(name, ImVec2(1200, 200)) {}
  void frame() {
    panel.frame([](App& app) { show_tool_options_panel(nullptr, 0xFF808080u, 0xFFFFFFFFu, app); });
  }
  // Where the items of the row first took the pointer, walking along it.
  ImVec2 point_of(ImGuiID id) {
    // The pointer moves before each frame because hovering is worked out while the frame is drawn.
    // The walk goes in steps of 3 and returns the first hit, near the item's left edge, with the
    // pointer left there. An item narrower than a step could be passed over.
    for (float x = 2; x < 1200; x += 3) {
      panel.harness.ui.move_pointer(ImVec2(x, y));
      frame();
      if (test::hovered_item(panel.harness.ui) == id) return ImVec2(x, y);
    }
    // This marks the test failed without ending it, so the caller goes on with the point (0, 0).
    ADD_FAILURE() << "item not found";
    return ImVec2(0, 0);
  }
  // The lookup by name works on ImGui's current context, so the panel's own is made current first,
  // and it stays current afterwards. "panel" is the name PanelHarness::body gives the window,
  // which exists only once a frame has been drawn; call frame() before this.
  ImGuiWindow* window() const {
    ImGui::SetCurrentContext(panel.harness.ui.context());
    return ImGui::FindWindowByName("panel");
  }
  PanelHarness panel;
  // The height at which point_of walks. The harness window sits at the origin without padding, so
  // 12 falls within the first row.
  float y = 12;
};

// The row speaks in diameters while the brush mirror keeps a radius, so the test types into the
// row and reads the mirror.
TEST(ToolOptionsPanel, TheSizeRowShowsTheDiameterAndStoresHalfOfIt) {
  OptionsPanel options("tool-options-size");
  App& app = options.panel.app();
  app.brush_mirror.radius = 10;
  options.frame();
  ImGuiWindow* window = options.window();
  ASSERT_NE(window, nullptr);
  // ImGui hashes an item's id together with the ids pushed around it, so the scope "tool-options"
  // has to match the panel's for the walk to find the item.
  const ImGuiID size = test::item_id(window, "##size", {"tool-options"});
  const ImVec2 at = options.point_of(size);
  // A double click turns the drag value into text.
  test::HeadlessUi& ui = options.panel.harness.ui;
  for (int i = 0; i < 2; ++i) {
    ui.click(at);
    options.frame();
    options.frame();
  }
  // Eight presses are more than a short number needs, so that the 7 typed next stands alone.
  // Presses on a field already empty change nothing.
  for (int i = 0; i < 8; ++i) {
    ui.tap(ui::Key::Backspace);
    options.frame();
    options.frame();
  }
  ui.type("7");
  options.frame();
  ui.tap(ui::Key::Enter);
  options.frame();
  options.frame();
  options.frame();
  // The typed 7 is a diameter, so 7 / 2 = 3.5 is stored; the starting radius of 10 would still be
  // here had the edit not arrived.
  EXPECT_FLOAT_EQ(app.brush_mirror.radius, 3.5f);
}

TEST(ToolOptionsPanel, AWandChangeSendsItsThreeSamplingValuesOnce) {
  OptionsPanel options("tool-options-wand");
  App& app = options.panel.app();
  // The mode is set before the first frame because Contiguous is looked for in the wand's row.
  app.requests.set_toolbox_mode(ToolboxMode::magic_wand);
  options.frame();
  ImGuiWindow* window = options.window();
  ASSERT_NE(window, nullptr);
  const ImGuiID contiguous = test::item_id(window, "Contiguous", {"tool-options"});
  const ImVec2 at = options.point_of(contiguous);
  // The values and the mark are taken after the walk along the row and just before the click, so
  // that only what the click causes is counted and compared.
  const configuration::SelectionSampling before = application::current_selection_options(app.session());
  options.panel.mark();
  options.panel.harness.ui.click(at);
  // Several frames follow the one click, so a row that sent its values again on each frame would
  // log more than one entry.
  for (int i = 0; i < 4; ++i) options.frame();
  // The session logs toolbox.selection.options as the step its catalog
  // entry runs, which carries the three values.
  std::vector<json::Value> sent;
  for (const auto& action : options.panel.sent())
    if (action.action == "ui.dispatch" && action.args.value("id", json::Value()) == "selection.options")
      sent.push_back(action.args["value"]);
  ASSERT_EQ(sent.size(), 1u);
  // All three values travel together, though only contiguous was clicked: it arrives flipped and
  // the other two as they were.
  EXPECT_EQ(sent[0], (json::Value{{"tolerance", before.tolerance},
                                  {"contiguous", !before.contiguous},
                                  {"sample_merged", before.sample_merged}}));
}

// The fill options' line-art box in the Tool Options row, with as many
// layers as a document holds: its popup shows every entry and New Flats
// Layer whole, and a click on that button adds the layer.
TEST(ToolOptionsPanel, TheLineArtPopupShowsNewFlatsLayerWholeWithEveryLayer) {
  OptionsPanel options("tool-options-line-art");
  App& app = options.panel.app();
  // The loop stops one short of the limit. The list is then as long as it can be while there is
  // still room for the layer the button adds.
  for (std::size_t i = app.session().document.layers.records.size(); i < engine::kMaxRasterLayers - 1; ++i)
    ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
  app.requests.set_toolbox_mode(ToolboxMode::fill);
  options.frame();
  ImGuiWindow* window = options.window();
  ASSERT_NE(window, nullptr);
  // The box lies three scopes deep, and the names must be given from the outermost inwards, since
  // each id is hashed from the one around it.
  const ImGuiID box = test::item_id(window, "##line-art", {"tool-options", "fill-options-compact", "line-art-pc"});
  const ImVec2 at = options.point_of(box);
  test::HeadlessUi& ui = options.panel.harness.ui;
  ui.click(at);
  for (int i = 0; i < 3; ++i) options.frame();
  ASSERT_EQ(test::open_popups(ui).size(), 1u);
  const std::vector<test::DrawnText> texts = test::drawn_texts(ui);
  const std::optional<test::DrawnText> button = test::find_drawn_text(texts, "New Flats Layer");
  ASSERT_TRUE(button) << "New Flats Layer is cut away";
  EXPECT_TRUE(test::find_drawn_text(texts, "Layer 01  \u00B7  #1"));
  // Counted after the popup opened and before the click, so the check for one more layer holds
  // whatever number the document started with.
  const std::size_t layers = app.session().document.layers.records.size();
  options.panel.mark();
  ui.click(button->centre());
  for (int i = 0; i < 3; ++i) options.frame();
  EXPECT_TRUE(test::open_popups(ui).empty());
  EXPECT_EQ(app.session().document.layers.records.size(), layers + 1);
}

// The number in the name is the layer's place counted from one, the one after # its id: the third
// record, with id 12, reads "Layer 03" and "#12". An id that no record has, here 5, gives the
// missing text.
TEST(LineArtReference, LabelsNameTheLayerOrItsPlaceAndItsId) {
  std::vector<engine::LayerRecord> layers(3);
  layers[0].id = 4;
  layers[0].name = "Ink";
  layers[1].id = 9;
  layers[2].id = 12;
  // An unnamed layer as its row shows it.
  EXPECT_EQ(line_art_layer_label(layers, 12), "Layer 03  \u00B7  #12");
  EXPECT_EQ(line_art_layer_label(layers, 4), "Ink  \u00B7  #4");
  EXPECT_EQ(line_art_layer_label(layers, 5), "Missing Line Art");
}

// Only a pinned layer has anything to clear. Going between active and merged therefore changes no
// reference, leaving a layer for either one sets the clear flag, and choosing another layer names
// its id without a clear first. Choosing the same layer again sends nothing.
TEST(LineArtReference, AChoiceSetsClearsOrSendsNothing) {
  using Kind = LineArtReference::Kind;
  const LineArtReference active{}, merged{Kind::sample_merged, 0}, seven{Kind::layer, 7}, eight{Kind::layer, 8};
  const struct {
    LineArtReference from, to;
    ReferenceChange change;
  } cases[] = {
      {merged, active, {}},
      {active, merged, {}},
      {seven, merged, {std::nullopt, true}},
      {seven, active, {std::nullopt, true}},
      {seven, seven, {}},
      {seven, eight, {8, false}},
      {active, seven, {7, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(reference_change(c.from, c.to), c.change);
  // A pinned layer wins over sample merged, which is true in this call too; the flag decides only
  // when no layer is pinned.
  EXPECT_EQ(current_line_art_reference(5, true), (LineArtReference{Kind::layer, 5}));
  EXPECT_EQ(current_line_art_reference(std::nullopt, true), merged);
  EXPECT_EQ(current_line_art_reference(std::nullopt, false), active);
}

TEST(LineArtReference, NewFlatsLayerStaysWithinTheLayerAndPixelLimits) {
  // Each refusal has one cause. At 4096 a side a layer has 16,777,216 pixels: a fourth layer,
  // 67,108,864 in all, is allowed and a fifth is not. At 64 a side the pixels are few, so 16
  // layers are refused for their count. The last rows refuse for the contact flag, for no target,
  // and for a next id of 4294967296, one past the largest 32-bit number.
  const struct {
    std::uint64_t side, layers, next_id;
    bool contact, target, enabled;
  } cases[] = {
      {4096, 3, 5, false, true, true},
      {4096, 4, 5, false, true, false},
      {64, 15, 20, false, true, true},
      {64, 16, 20, false, true, false},
      {64, 2, 20, true, true, false},
      {64, 2, 20, false, false, false},
      {64, 2, 4294967296ull, false, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(new_flats_layer_enabled(FlatsLayerFacts{c.contact, c.side, c.side, c.layers, c.next_id, c.target}),
              c.enabled)
        << c.side << " " << c.layers;
  EXPECT_EQ(new_flats_layer_arguments(12), (json::Value{{"below_layer_id", 12}, {"pin_line_art", true}}));
}

TEST(FillSampling, TheBuiltInFillDeclaresEveryOptionAndAMissingFillNone) {
  PanelHarness panel("fill-capabilities");
  const FillCapabilities caps = fill_capabilities(panel.app().runtime->registry);
  EXPECT_TRUE(caps.sample_merged);
  EXPECT_TRUE(caps.close_gap);
  EXPECT_TRUE(caps.behind);
  // A registry without any tools gives the default capabilities and not an error, so callers need
  // no check of their own.
  EXPECT_EQ(fill_capabilities(plugins::PluginRegistry{}), FillCapabilities{});
}

TEST(FillSampling, WithoutStoredOptionsNothingIsSentUntilAnEdit) {
  PanelHarness panel("fill-defaults");
  App& app = panel.app();
  // With the stored entry gone the options have to come from defaults. The harness set its mark
  // before this, so anything sent during the three frames is seen, and drawing the defaults must
  // not write them back.
  app.session().state_entries.erase("fill.options");
  panel.frames(3, [](App& shown) {
    OptionRow row(false);
    show_fill_sampling_options(shown, false, row);
  });
  for (const auto& action : panel.sent()) EXPECT_NE(action.action, "painting.fill.options");
}

TEST(SelectionActionsMenu, TheWandEntriesCarryTheReferenceOrSampleMerged) {
  // Contiguous is on here yet appears in neither result. The reference layer takes the place of
  // sample_merged, even though that is true as well, so the two are never sent together.
  const configuration::SelectionSampling sampling{40, true, true};
  EXPECT_EQ(wand_menu_arguments(sampling, std::nullopt), (json::Value{{"tolerance", 40}, {"sample_merged", true}}));
  EXPECT_EQ(wand_menu_arguments(sampling, 7), (json::Value{{"tolerance", 40}, {"sample_layer_id", 7}}));
}

// The panel of 400 has room for 224, which is 16 × 14. In the one of 200 that would not fit, and
// 184 leaves 16 free, twice the 8 passed last.
TEST(MovementOptions, TheTargetBoxNarrowsWithThePanel) {
  EXPECT_FLOAT_EQ(movement_target_width(400, 14, 8), 224);
  EXPECT_FLOAT_EQ(movement_target_width(200, 14, 8), 184);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// The default layout in each language, the Move tool chosen: the docked
// Tool Options strip, one line tall, shows the Target box beside the
// header, and a click on the box opens its list.
TEST(ToolOptionsPanel, TheMoveToolsTargetShowsBesideItsHeaderInTheDefaultStrip) {
  for (const char* code : {"en", "ja", "ko", "zh-CN"}) {
    SCOPED_TRACE(code);
    const json::Value texts = language_file(code);
    AppHarness harness("tool-options-move");
    App& app = start_in_language(harness, code);
    ASSERT_TRUE(run_desktop_action(app, "toolbox.mode.move", json::Value::object()));
    harness.frames(4);
    const ImGuiWindow* strip = nullptr;
    // ImGui names a child window after its parent, a slash, its own name and an id, so the strip
    // is found by the middle part of its name. WasActive leaves out windows that were not drawn in
    // the last frame.
    for (const ImGuiWindow* window : harness.ui.context()->Windows)
      if (window->WasActive && std::string_view(window->Name).find("/tool-options-tab_") != std::string_view::npos)
        strip = window;
    ASSERT_NE(strip, nullptr);
    // The search is limited to texts centred in the strip, so the same words drawn elsewhere in
    // the full program can't stand in for the header or the label.
    std::vector<test::DrawnText> inside;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      if (strip->InnerClipRect.Contains(text.centre())) inside.push_back(text);
    const auto header = test::find_drawn_text(inside, translated_text(texts, "Move Tool"));
    const auto target = test::find_drawn_text(inside, translated_text(texts, "Target"));
    ASSERT_TRUE(header.has_value());
    ASSERT_TRUE(target.has_value());
    // Centres are compared, not tops, with 2 points allowed; the label must then start right of
    // where the header ends. Together they rule out a Target row wrapped below the header.
    EXPECT_NEAR(target->centre().y, header->centre().y, 2.0f);
    EXPECT_GT(target->min.x, header->max.x);
    // The box right of its label.
    harness.ui.click(ImVec2(target->max.x + 40, target->centre().y));
    harness.frames(4);
    const auto popups = test::open_popups(harness.ui);
    ASSERT_EQ(popups.size(), 1u);
    // The entry counts only if its centre lies in the open popup, so the same words shown in the
    // closed box do not pass for a list.
    bool listed = false;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      listed |= text.text == translated_text(texts, "Selected Pixels") && popups[0]->Rect().Contains(text.centre());
    EXPECT_TRUE(listed);
  }
}

}  // namespace
}  // namespace tavelu::desktop
