// Panels in the program's own fonts at the smallest and the default window,
// in English and in Japanese: every control of the Native Plugin panel, the
// Workflow toolbar and the flood fill's Tool Options shows its text whole
// or its start ended by "…", inside the panel's region; no two texts lie
// over each other; and a row the panel is too short for is reached by
// scrolling it.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "../app/language_files.h"
#include "desktop/app/desktop_action.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

constexpr std::string_view ellipsis = "\u2026";

struct Panel {
  const char* name;
  const char* action;
  json::Value args;
  // The English texts of its controls; the first is found first.
  std::vector<std::string> labels;
};

const std::vector<Panel>& panels() {
  static const std::vector<Panel> all = {
      {"Native Plugin",
       "window.command",
       json::Value{{"panel", "native_paint.panel"}, {"operation", "focus"}},
       {"Generate Checkerboard · Library", "Invert Current Layer · Library", "Undo"}},
      {"Workflow",
       "workflow.open",
       json::Value::object(),
       {"Add Plugin Node", "Fit Graph", "Load Current", "Validate", "Save Workflow", "Atomic Document Changes",
        "Run All Nodes"}},
      {"Flood Fill options",
       "toolbox.mode.fill",
       json::Value::object(),
       {"Tolerance", "Contiguous", "Fill Behind", "Close Gaps", "Follow Line Ends", "Fill Expansion", "Fill Feather",
        "Opacity"}},
  };
  return all;
}

bool is_label(const test::DrawnText& text, const std::string& label) {
  if (text.text == label) return true;
  return text.text.size() > ellipsis.size() && text.text.ends_with(ellipsis) &&
         label.starts_with(text.text.substr(0, text.text.size() - ellipsis.size()));
}

bool within(const test::DrawnText& text, const ImRect& region) {
  return text.min.x >= region.Min.x - 0.5f && text.max.x <= region.Max.x + 0.5f && text.min.y >= region.Min.y - 0.5f &&
         text.max.y <= region.Max.y + 0.5f;
}

bool overlap(const test::DrawnText& a, const test::DrawnText& b) {
  return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

// The innermost window that shows `text` where it is drawn: the panel's
// own scroll area, or its body.
const ImGuiWindow* window_showing(const test::HeadlessUi& ui, const test::DrawnText& text) {
  const ImGuiWindow* found = nullptr;
  int found_depth = -1;
  for (const ImGuiWindow* window : ui.context()->Windows) {
    if (!window->WasActive || (window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) != 0) continue;
    if (!window->InnerClipRect.Contains(text.centre())) continue;
    int depth = 0;
    for (const ImGuiWindow* up = window->ParentWindow; up != nullptr; up = up->ParentWindow) ++depth;
    if (depth > found_depth) {
      found = window;
      found_depth = depth;
    }
  }
  return found;
}

struct Seen {
  std::vector<std::vector<test::DrawnText>> frames;  // per scroll step, the texts inside the region
  ImRect region;
};

// The panel's texts from its top to its end, the wheel turned over it
// while it scrolls further.
Seen texts_through(AppHarness& harness, const std::string& first) {
  Seen seen;
  const ImGuiWindow* area = nullptr;
  for (int step = 0; step < 200; ++step) {
    const std::vector<test::DrawnText> texts = test::drawn_texts(harness.ui);
    if (area == nullptr) {
      for (const test::DrawnText& text : texts)
        // Found also where it is cut through, to see where it is.
        if (is_label(text, first) || (2 * text.text.size() >= first.size() && first.starts_with(text.text))) {
          area = window_showing(harness.ui, text);
          break;
        }
      if (area == nullptr) return seen;
      seen.region = area->InnerClipRect;
    }
    std::vector<test::DrawnText> inside;
    for (const test::DrawnText& text : texts)
      if (seen.region.Contains(text.centre())) inside.push_back(text);
    seen.frames.push_back(std::move(inside));
    if (area->ScrollMax.y <= 0 || area->Scroll.y >= area->ScrollMax.y - 0.5f) break;
    harness.ui.move_pointer(ImVec2(seen.region.Max.x - 2, (seen.region.Min.y + seen.region.Max.y) / 2));
    harness.ui.wheel(0, -0.2f);
    harness.frames(2);
    harness.ui.pointer_gone();
    harness.frames(2);
  }
  return seen;
}

TEST(PanelFit, EveryControlShowsItsTextWholeOrElidedInsideThePanel) {
  struct Window {
    ImVec2 size;
    const char* code;
  };
  const Window windows[] = {{{960, 680}, "en"}, {{960, 680}, "ja"}, {{1360, 920}, "en"}, {{1360, 920}, "ja"}};
  for (const Window& window : windows) {
    for (const Panel& panel : panels()) {
      const std::string trace = std::string(panel.name) + " at " + std::to_string(int(window.size.x)) + "x" +
                                std::to_string(int(window.size.y)) + ", " + window.code;
      SCOPED_TRACE(trace);
      AppHarness harness("panel-fit", window.size);
      harness.use_program_fonts();
      write_interface_language(harness.config, window.code);
      App& app = harness.start();
      const json::Value texts = language_file(window.code);
      harness.frames(2);
      ASSERT_TRUE(run_desktop_action(app, panel.action, panel.args));
      harness.frames(6);
      std::vector<std::string> labels;
      for (const std::string& english : panel.labels) labels.push_back(translated_text(texts, english));
      const Seen seen = texts_through(harness, labels.front());
      ASSERT_FALSE(seen.frames.empty()) << "the panel is not shown";
      for (const std::string& label : labels) {
        bool shown = false;
        for (const auto& frame : seen.frames)
          for (const test::DrawnText& text : frame) shown |= is_label(text, label) && within(text, seen.region);
        EXPECT_TRUE(shown) << label;
      }
      // At every stop of the scrolling, what shows is whole: no line cut
      // at the panel's edge, no text over another.
      for (const auto& frame : seen.frames)
        for (const test::DrawnText& text : frame) EXPECT_TRUE(within(text, seen.region)) << text.text << " cut";
      for (const auto& frame : seen.frames)
        for (std::size_t a = 0; a < frame.size(); ++a)
          for (std::size_t b = a + 1; b < frame.size(); ++b)
            EXPECT_FALSE(overlap(frame[a], frame[b])) << frame[a].text << " over " << frame[b].text;
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop
