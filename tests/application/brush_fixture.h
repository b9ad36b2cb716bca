#pragma once
// A session whose tool library ("painting") is the scripted tool with a
// feature word of the test's choosing and, when asked, a tip-sources table
// whose slots are stand-ins: the tip source answers coverage the test sets,
// the stroke preview records what it was given and fills its strip with one
// byte. The brush, tip, preview and preset actions are registered under
// their manifest ids.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "session_fixture.h"
#include "tavelu/painting.h"

namespace tavelu::application::testing {

// What the stand-in slots were given and will answer; one set per process.
struct BrushSlots {
  // tip_source
  std::optional<std::uint32_t> tip_mode;
  std::array<std::uint8_t, 4096> tip{};
  std::uint32_t tip_answer = 0;
  // stroke_preview
  int previews = 0;
  std::uint32_t preview_tool = 0;
  StrokeSettings preview_settings{};
  std::vector<std::uint8_t> preview_options;
  std::uint8_t preview_fill = 7;
  std::uint32_t preview_answer = 0;
  // Runs inside the slot first (a worker test holds the slot here).
  std::function<void()> inside_preview;

  static BrushSlots& get() {
    static BrushSlots slots;
    return slots;
  }
  static void reset() {
    get().~BrushSlots();
    new (&get()) BrushSlots();
  }
};

inline uint32_t stand_in_tip_source(const RasterView*, const MaskView*, uint32_t mode, uint8_t* out, uint64_t length) {
  BrushSlots& slots = BrushSlots::get();
  slots.tip_mode = mode;
  if (length != slots.tip.size()) return 1;
  std::memcpy(out, slots.tip.data(), slots.tip.size());
  return slots.tip_answer;
}

inline uint32_t stand_in_tip_preview(const TipPreviewRequest*, uint8_t*, uint64_t) { return 1; }

inline uint32_t stand_in_stroke_preview(uint32_t tool, const StrokeSettings* settings, const ToolOptions* options,
                                        uint8_t* out, uint64_t length) {
  BrushSlots& slots = BrushSlots::get();
  if (slots.inside_preview) slots.inside_preview();
  ++slots.previews;
  slots.preview_tool = tool;
  slots.preview_settings = *settings;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(options);
  slots.preview_options.assign(bytes, bytes + options->header.size);
  std::memset(out, slots.preview_fill, length);
  return slots.preview_answer;
}

struct TipSlots {
  bool tip_sources = true;
  bool stroke_preview = true;
};

// The scripted tool's tables with the feature word (none: no tool-options
// table) and the stand-in tip sources.
inline std::shared_ptr<const plugins::PluginLibrary> brush_library(ScriptedTool& tool, std::optional<std::uint64_t> word,
                                                                   TipSlots slots = {}) {
  plugins::PluginTables tables = tool.library()->tables();
  if (word)
    tables.tool_options->supported_flags = *word;
  else
    tables.tool_options.reset();
  if (slots.tip_sources) {
    TipSourcesTableV1 table{};
    table.header = {TAVELU_ABI_VERSION, slots.stroke_preview ? 32u : 24u};
    table.tip_source = stand_in_tip_source;
    table.tip_preview = stand_in_tip_preview;
    if (slots.stroke_preview) table.stroke_preview = stand_in_stroke_preview;
    tables.tip_sources = table;
  }
  return std::make_shared<const plugins::PluginLibrary>(platform::DynamicLibrary(), "brush-test.so", std::move(tables));
}

inline void add_brush_actions(TestRegistry& registry) {
  registry.add_builtin("brush.angle.adjust", Operation::brush_angle_adjust);
  registry.add_builtin("brush.tip.capture", Operation::brush_tip_capture);
  registry.add_builtin("brush.symmetry.place", Operation::brush_symmetry_place);
  registry.add_builtin("brush.preview", Operation::brush_preview);
  registry.add_builtin("brush.presets.query", Operation::brush_presets_query);
  registry.add_builtin("brush.presets.upsert", Operation::brush_preset_upsert);
  registry.add_builtin("brush.presets.delete", Operation::brush_preset_delete);
  registry.add_builtin("brush.presets.apply", Operation::brush_preset_apply);
  registry.add_builtin("brush.presets.import", Operation::brush_presets_import);
  registry.add_builtin("brush.presets.export", Operation::brush_presets_export);
  registry.add_builtin("brush.presets.reload", Operation::brush_presets_reload);
}

struct BrushFixture : SessionFixture {
  explicit BrushFixture(std::optional<std::uint64_t> word = TAVELU_OPTION_ALL, TipSlots slots = {},
                        std::string_view client = headless_client)
      : SessionFixture(64, 64, client) {
    BrushSlots::reset();
    add_brush_actions(registry);
    use_library(word, slots);
  }
  ~BrushFixture() { BrushSlots::reset(); }

  void use_library(std::optional<std::uint64_t> word, TipSlots slots = {}) {
    registry.loaded["painting"] = std::make_shared<LibraryPlugin>(brush_library(tool, word, slots));
  }

  // The error of a run that must fail, with the brush it must leave alone.
  ActionError refused(std::string id, json::Value args = json::Value::object()) {
    const engine::Parameters before = session.parameters;
    auto result = run(std::move(id), std::move(args));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(session.parameters, before);
    return error_of(result);
  }
  json::Value result(std::string id, json::Value args = json::Value::object()) {
    auto ran = run(std::move(id), std::move(args));
    EXPECT_TRUE(ran.ok()) << error_of(ran).code << ": " << error_of(ran).message;
    return ran.ok() ? std::move(ran).value()["result"] : json::Value();
  }
};

}  // namespace tavelu::application::testing
