// What a painter sees of the curves and levels editors and of the graph's
// pins, in each theme, from the pictures of real frames: the chosen curve
// point and the preview line in the theme's selection stroke and the other
// points in the text colour, the crosshair over the plot, the histogram
// columns at a fifth of the weak text colour over the plot (and over the
// levels strip) where they can be told from it, the caption under the plot
// with its hover text, and every pin of the Nodes tab in the selection
// stroke.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui_internal.h>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/frame/look.h"
#include "desktop/panels/nodes/curves_editor.h"
#include "desktop/panels/nodes/histogram/histogram_texts.h"
#include "desktop/panels/nodes/levels_editor.h"
#include "desktop/panels/nodes/nodes_tab.h"
#include "desktop/panels/nodes/nodes_tab_state.h"
#include "desktop/panels/nodes/stack_rules.h"
#include "engine/composition_fixtures.h"
#include "support/item_walk.h"
#include "ui/node_graph/editor.h"
#include "ui/theme/palette.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {
namespace {

constexpr const char* themes[] = {"graphite", "light", "warm"};

struct Rgb {
  int r = 0, g = 0, b = 0;
};

Rgb rgb_of(std::uint32_t pixel) {
  return Rgb{static_cast<int>(pixel >> 24), static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF)};
}
Rgb rgb_of(ui::Rgba8 colour) { return Rgb{colour.r, colour.g, colour.b}; }

int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// WCAG's relative luminance and contrast ratio.
double luminance(Rgb c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(Rgb a, Rgb b) {
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A fifth of the weak text colour over `under`, as a straight-alpha blend
// of 8-bit colours gives it.
Rgb faint_wash(Rgb weak, Rgb under) {
  const auto mix = [](int w, int u) { return static_cast<int>(std::lround(0.2 * w + 0.8 * u)); };
  return Rgb{mix(weak.r, under.r), mix(weak.g, under.g), mix(weak.b, under.b)};
}

// The right half of the combined channel full, the left half empty.
HistogramResult half_histogram() {
  HistogramResult result;
  result.document_identity = 1;
  result.revision = 3;
  result.max_samples = 4096;
  result.sampled_pixels = 4096;
  result.total_pixels = 65536;
  result.nontransparent_pixels = 4096;
  for (std::size_t channel = 0; channel < 4; ++channel)
    for (std::size_t bin = 128; bin < 256; ++bin) result.bins[channel][bin] = 1000;
  return result;
}

// The first and last rows at `inset` where the item was hovered.
struct Span {
  float top = 0, bottom = 0;
};
std::optional<Span> hovered_span(PanelHarness& panel, const test::HeadlessUi::Body& body, ImGuiID item, float inset) {
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("panel");
  if (window == nullptr) return std::nullopt;
  std::optional<Span> span;
  for (float y = 1; y < window->Size.y; y += 1) {
    panel.harness.ui.move_pointer(ImVec2(inset, y));
    panel.harness.ui.frame(body);
    if (test::hovered_item(panel.harness.ui) != item) continue;
    if (!span) span = Span{y, y};
    span->bottom = y;
  }
  return span;
}

// The tooltip shown in the last frame, if any.
const ImGuiWindow* shown_tooltip(const test::HeadlessUi& ui) {
  for (const ImGuiWindow* window : ui.context()->Windows)
    if (window->Active && (window->Flags & ImGuiWindowFlags_Tooltip) != 0) return window;
  return nullptr;
}

TEST(CurvesEditorLook, PointsLineAndHistogramInEveryTheme) {
  for (const char* theme : themes) {
    SCOPED_TRACE(theme);
    PanelHarness panel(std::string("curves-look-") + theme, ImVec2(300, 900));
    App& app = panel.app();
    app.settings.ui.theme = theme;
    const ui::ThemePalette palette = ui::theme_palette(theme, app.settings.ui.accent);
    engine::fixtures::TestBackend backend;
    engine::Curves curves = engine::default_curves();
    curves.master = engine::Curve{engine::CurveInterpolation::linear, {{0, 0}, {128, 200}, {255, 255}}};
    const HistogramResult histogram = half_histogram();
    ImGuiID editor = 0;
    const auto body = panel.body([&](App& shown) {
      apply_theme_style(shown, shown.settings.ui);
      editor = ImGui::GetID("curves");
      show_curves_editor(editor, curves, &backend, false, &histogram);
    });
    panel.harness.ui.frames(2, body);
    const auto plot_rows = hovered_span(panel, body, ImHashStr("##plot", 0, editor), 40);
    ASSERT_TRUE(plot_rows);
    ImGui::SetCurrentContext(panel.harness.ui.context());
    const float control = ImGui::GetFrameHeight();
    const float width = 300, height = plot_rows->bottom - plot_rows->top + 1;
    ASSERT_NEAR(height, std::min(8 * control, width), 1.0f);
    const float margin = std::min({0.18f * control, 0.1f * width, 0.1f * height});
    const ImRect inner(margin, plot_rows->top + margin, width - margin, plot_rows->top + height - margin);
    const auto at = [&](int input, int output) {
      return ImVec2(inner.Min.x + static_cast<float>(input) * inner.GetWidth() / 255.0f,
                    inner.Max.y - static_cast<float>(output) * inner.GetHeight() / 255.0f);
    };

    // Over the plot the pointer is a crosshair.
    panel.harness.ui.move_pointer(at(60, 30));
    panel.harness.ui.frame(body);
    EXPECT_EQ(ImGui::GetMouseCursor(), ui::crosshair_cursor);
    // The middle point, chosen as a user chooses it.
    panel.harness.ui.click(at(128, 200));
    panel.harness.ui.frames(3, body);
    panel.harness.ui.move_pointer(ImVec2(width / 2, 880));
    panel.harness.ui.frames(2, body);
    ASSERT_EQ(curves.master.points.size(), 3u);
    const engine::CurvePoint chosen = curves.master.points[1];
    const test::RgbaImage picture = panel.harness.ui.picture();
    const auto pixel = [&](ImVec2 p) {
      return rgb_of(picture.pixel(static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y)));
    };
    const Rgb selection = rgb_of(palette.accent_text);
    const Rgb text = rgb_of(palette.text);
    EXPECT_LE(distance(pixel(at(chosen.input, chosen.output)), selection), 3);
    EXPECT_LE(distance(pixel(at(255, 255)), text), 3);
    // The preview line (the backend's identity table) at input 64.
    const ImVec2 on_line = at(64, 64);
    int nearest = 1 << 20;
    for (float dy = -2; dy <= 2; ++dy) nearest = std::min(nearest, distance(pixel(ImVec2(on_line.x, on_line.y + dy)), selection));
    EXPECT_LE(nearest, 40) << "no pixel of the preview line near the selection stroke";

    // A column of the full half against the empty half, both clear of the
    // grid and the curve.
    const Rgb fill = rgb_of(palette.dark ? palette.background : palette.raised);
    const Rgb column = pixel(at(225, 20));
    const Rgb empty = pixel(at(30, 20));
    EXPECT_LE(distance(empty, fill), 3);
    EXPECT_LE(distance(column, faint_wash(rgb_of(palette.text_weak), fill)), 3);
    EXPECT_GE(contrast(column, empty), 1.1) << "columns lost in the plot";

    // The caption right below the plot, with its hover text.
    const float line = ImGui::GetTextLineHeight();
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    panel.harness.ui.move_pointer(ImVec2(20, plot_rows->bottom + spacing + line / 2));
    panel.harness.ui.frames(2, body);
    const ImGuiWindow* tooltip = shown_tooltip(panel.harness.ui);
    ASSERT_NE(tooltip, nullptr) << "no caption under the plot";
    const float hover_width = ImGui::CalcTextSize(histogram_caption_hover(histogram).c_str()).x;
    EXPECT_NEAR(tooltip->ContentSize.x, hover_width, 1.0f);
  }
}

TEST(LevelsEditorLook, TheStripShowsItsColumnsUnderTheCaption) {
  for (const char* theme : themes) {
    SCOPED_TRACE(theme);
    PanelHarness panel(std::string("levels-look-") + theme, ImVec2(300, 900));
    App& app = panel.app();
    app.settings.ui.theme = theme;
    const ui::ThemePalette palette = ui::theme_palette(theme, app.settings.ui.accent);
    engine::Levels levels;
    const HistogramResult histogram = half_histogram();
    ImGuiID editor = 0;
    const auto body = panel.body([&](App& shown) {
      apply_theme_style(shown, shown.settings.ui);
      editor = ImGui::GetID("levels");
      show_levels_editor(editor, levels, &histogram);
    });
    panel.harness.ui.frames(2, body);
    const auto combo = hovered_span(panel, body, ImHashStr("##channel", 0, editor), 40);
    ASSERT_TRUE(combo);
    ImGui::SetCurrentContext(panel.harness.ui.context());
    const float line = ImGui::GetTextLineHeight();
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float caption = combo->bottom + 1 + spacing;
    panel.harness.ui.move_pointer(ImVec2(20, caption + line / 2));
    panel.harness.ui.frames(2, body);
    ASSERT_NE(shown_tooltip(panel.harness.ui), nullptr) << "no caption above the strip";

    panel.harness.ui.move_pointer(ImVec2(150, 880));
    panel.harness.ui.frames(2, body);
    const test::RgbaImage picture = panel.harness.ui.picture(ui::packed(palette.panel));
    const float strip = caption + line + spacing;
    const float strip_height = 2 * ImGui::GetFrameHeight();
    const auto pixel = [&](float x) {
      return rgb_of(picture.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(strip + strip_height / 2)));
    };
    const Rgb panel_fill = rgb_of(palette.panel);
    const Rgb empty = pixel(300 * 0.25f);
    const Rgb column = pixel(300 * 0.75f);
    EXPECT_LE(distance(empty, panel_fill), 3);
    EXPECT_LE(distance(column, faint_wash(rgb_of(palette.text_weak), panel_fill)), 3);
    EXPECT_GE(contrast(column, empty), 1.1) << "columns lost in the strip";
  }
}

TEST(NodesTabLook, EveryPinIsInTheSelectionStroke) {
  for (const char* theme : themes) {
    SCOPED_TRACE(theme);
    PanelHarness panel(std::string("pins-look-") + theme, ImVec2(1360, 920));
    App& app = panel.app();
    app.settings.ui.theme = theme;
    const ui::ThemePalette palette = ui::theme_palette(theme, app.settings.ui.accent);
    auto added = application::execute_action(app.session(), Action{"layer.add", json::Value::object(), std::nullopt}, true);
    ASSERT_TRUE(added.ok());
    const auto body = panel.body([](App& shown) {
      apply_theme_style(shown, shown.settings.ui);
      show_nodes_tab(shown, nullptr);
    });
    panel.harness.ui.frames(3, body);
    panel.harness.ui.move_pointer(ImVec2(5, 915));
    panel.harness.ui.frames(2, body);
    const test::RgbaImage picture = panel.harness.ui.picture();
    ImGui::SetCurrentContext(panel.harness.ui.context());
    const WorkingGraph& graph = app.nodes_tab->widget;
    const auto frames = ui::node_graph::node_graph_frames(app.nodes_tab->editor_id);
    ASSERT_EQ(frames.size(), 4u);  // two layers, a blend, the output
    const ui::node_graph::NodeGraphStyle style;
    const float zoom = frames[0].screen.GetWidth() / frames[0].size.x;
    // Pins sit inside the frame, their centres a padding and a radius in:
    // each side of a node that has pins shows one there.
    int pins = 0;
    for (const auto& frame : frames) {
      const engine::NodeKind& kind = graph[frame.node].kind;
      const float inset = (style.node_padding + style.pin_radius) * zoom;
      for (const bool input : {true, false}) {
        if (input ? compositing_node_input_count(kind) == 0 : kind.is<engine::NodeKind::Output>()) continue;
        const float x = input ? frame.screen.Min.x + inset : frame.screen.Max.x - inset;
        bool found = false;
        for (float y = frame.screen.Min.y; y < frame.screen.Max.y && !found; ++y)
          found = distance(rgb_of(picture.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))),
                           rgb_of(palette.accent_text)) <= 3;
        EXPECT_TRUE(found) << "node " << graph[frame.node].id << (input ? " input" : " output");
        pins += found;
      }
    }
    EXPECT_EQ(pins, 5);  // the layers' outputs, the blend's inputs and output, the output's input
  }
}

}  // namespace
}  // namespace tavelu::desktop::nodes
