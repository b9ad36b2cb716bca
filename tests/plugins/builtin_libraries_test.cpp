// The built-in plugin libraries bind and export the tables the host expects:
// sizes from the export index, capability words and present slots.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "plugins/export_index.h"
#include "plugins/plugin_library.h"

namespace tavelu::plugins {
namespace {

// The header the host copied for an export, or null when it bound none.
const AbiHeader* header_of(const PluginTables& t, std::string_view name) {
  // Generic over the table type, so one lambda serves the optional tables. The pointer leads into
  // t and is valid no longer than t is.
  auto header = [](const auto& table) -> const AbiHeader* { return table ? &table->header : nullptr; };
  // The plugin table is a plain member and needs no presence test.
  if (name == "tavelu_plugin_v1") return &t.plugin.header;
  if (name == "tavelu_compositor_v1") return header(t.compositor);
  if (name == "tavelu_hsl_v1") return header(t.hsl);
  if (name == "tavelu_quantization_v1") return header(t.quantization);
  if (name == "tavelu_curves_v1") return header(t.curves);
  if (name == "tavelu_levels_v1") return header(t.levels);
  if (name == "tavelu_histogram_v1") return header(t.histogram);
  if (name == "tavelu_tools_v1") return header(t.tools);
  if (name == "tavelu_tool_options_v1") return header(t.tool_options);
  if (name == "tavelu_tip_sources_v1") return header(t.tip_sources);
  if (name == "tavelu_liquify_v1") return header(t.liquify);
  if (name == "tavelu_selection_v1") return header(t.selection);
  if (name == "tavelu_affine_v1") return header(t.affine);
  if (name == "tavelu_projective_v1") return header(t.projective);
  if (name == "tavelu_a8_sampler_v1") return header(t.a8_sampler);
  if (name == "tavelu_a8_affine_v1") return header(t.a8_affine);
  if (name == "tavelu_geometry_v1") return header(t.geometry);
  if (name == "tavelu_move_v1") return header(t.move);
  if (name == "tavelu_resample_v1") return header(t.resample);
  if (name == "tavelu_trim_v1") return header(t.trim);
  // An unlisted name gives null just like an unbound table, so a name added to the checked exports
  // must also be added here or the test fails.
  return nullptr;
}

struct BuiltinLibrary {
  const char* file;
  const char* id;
  std::span<const testing::ExportSize> exports;
  // Runs after the headers have been checked. A fatal assertion inside it leaves the lambda and
  // not the test, so the loop still reaches the next library.
  std::function<void(const PluginTables&)> check;
};

TEST(BuiltinPluginLibraries, BindWithTheirTables) {
  const BuiltinLibrary libraries[] = {
      {"tavelu_compositing", "compositing", testing::kCompositingExports,
       [](const PluginTables& t) {
         EXPECT_TRUE(t.plugin.manifest);
         // Neither library keeps instances or handles invoke; their work goes through the separate
         // tables.
         EXPECT_FALSE(t.plugin.create_instance || t.plugin.destroy_instance || t.plugin.invoke);
         // Fatal, because the lines below read through these tables.
         ASSERT_TRUE(t.compositor && t.curves && t.levels && t.histogram);
         EXPECT_EQ(t.compositor->capabilities, 0xFu);
         // The low 26 bits are set and none above them. The comparison is exact, so gaining or
         // losing a bit fails the test.
         EXPECT_EQ(t.compositor->blend_modes, 0x3FFFFFFu);
         EXPECT_TRUE(t.compositor->render_masked && t.compositor->mask_effects_create);
         EXPECT_TRUE(t.curves->curves_render);
         EXPECT_TRUE(t.levels->levels_channels_prepare && t.levels->levels_channels_render);
         EXPECT_TRUE(t.histogram->histogram_plan);
         // Tables this library must not export: a stray one would otherwise go unnoticed.
         EXPECT_FALSE(t.tools || t.tool_options || t.selection || t.geometry || t.liquify);
       }},
      {"tavelu_painting_tools", "painting", testing::kPaintingExports,
       [](const PluginTables& t) {
         EXPECT_TRUE(t.plugin.manifest);
         EXPECT_FALSE(t.plugin.create_instance || t.plugin.destroy_instance || t.plugin.invoke);
         ASSERT_TRUE(t.tip_sources && t.resample);
         EXPECT_TRUE(t.tip_sources->stroke_preview);
         // Bit 2 alone.
         EXPECT_EQ(t.resample->capabilities, 4u);
         EXPECT_FALSE(t.compositor || t.hsl || t.histogram);
       }},
  };
  for (const BuiltinLibrary& library : libraries) {
    SCOPED_TRACE(library.file);
    const std::filesystem::path path =
        std::filesystem::path(TAVELU_BINARY_DIR) / "plugins" / (std::string(library.file) + ".so");
    // Tested first because canonical throws on a path that does not exist, which would hide the
    // plain message that the library is not built.
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not built";
    auto bound = bind_plugin_library(std::filesystem::canonical(path).string(), library.id);
    ASSERT_TRUE(bound.ok()) << bound.error();
    // A reference into the bound library, which bound keeps alive until the end of this pass.
    const PluginTables& tables = bound.value()->tables();
    for (const testing::ExportSize& e : library.exports) {
      const AbiHeader* header = header_of(tables, e.name);
      ASSERT_NE(header, nullptr) << e.name;
      EXPECT_EQ(header->version, 1u) << e.name;
      // Exact, not a minimum: a table that grows must change its entry in the export index as
      // well.
      EXPECT_EQ(header->size, e.size) << e.name;
    }
    library.check(tables);
  }
}

}  // namespace
}  // namespace tavelu::plugins
