// The built-in plugin libraries bind and export the tables the host expects:
// sizes, capability words and present slots as the export index lists them.

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "plugins/plugin_library.h"

namespace tavelu::plugins {
namespace {

struct BuiltinLibrary {
  const char* file;
  const char* id;
  std::function<void(const PluginTables&)> check;
};

void expect_size(const AbiHeader& header, uint32_t size, const char* table) {
  EXPECT_EQ(header.version, 1u) << table;
  EXPECT_EQ(header.size, size) << table;
}

TEST(BuiltinPluginLibraries, BindWithTheirTables) {
  const BuiltinLibrary libraries[] = {
      {"tavelu_compositing", "compositing",
       [](const PluginTables& t) {
         expect_size(t.plugin.header, 40, "plugin");
         EXPECT_TRUE(t.plugin.manifest);
         EXPECT_FALSE(t.plugin.create_instance || t.plugin.destroy_instance || t.plugin.invoke);
         ASSERT_TRUE(t.compositor && t.hsl && t.quantization && t.curves && t.levels && t.histogram);
         expect_size(t.compositor->header, 72, "compositor");
         EXPECT_EQ(t.compositor->capabilities, 0xFu);
         EXPECT_EQ(t.compositor->blend_modes, 0x3FFFFFFu);
         EXPECT_TRUE(t.compositor->render_masked && t.compositor->mask_effects_create);
         expect_size(t.hsl->header, 24, "hsl");
         expect_size(t.quantization->header, 24, "quantization");
         expect_size(t.curves->header, 24, "curves");
         EXPECT_TRUE(t.curves->curves_render);
         expect_size(t.levels->header, 40, "levels");
         EXPECT_TRUE(t.levels->levels_channels_prepare && t.levels->levels_channels_render);
         expect_size(t.histogram->header, 24, "histogram");
         EXPECT_TRUE(t.histogram->histogram_plan);
         EXPECT_FALSE(t.tools || t.tool_options || t.selection || t.geometry || t.liquify);
       }},
      {"tavelu_painting_tools", "painting",
       [](const PluginTables& t) {
         expect_size(t.plugin.header, 40, "plugin");
         EXPECT_TRUE(t.plugin.manifest);
         EXPECT_FALSE(t.plugin.create_instance || t.plugin.destroy_instance || t.plugin.invoke);
         ASSERT_TRUE(t.tools && t.tool_options && t.tip_sources && t.liquify && t.selection && t.affine &&
                     t.projective && t.a8_sampler && t.a8_affine && t.geometry && t.move && t.resample && t.trim);
         expect_size(t.tools->header, 32, "tools");
         expect_size(t.tool_options->header, 24, "tool_options");
         expect_size(t.tip_sources->header, 32, "tip_sources");
         EXPECT_TRUE(t.tip_sources->stroke_preview);
         expect_size(t.liquify->header, 56, "liquify");
         expect_size(t.selection->header, 56, "selection");
         expect_size(t.affine->header, 32, "affine");
         expect_size(t.projective->header, 24, "projective");
         expect_size(t.a8_sampler->header, 32, "a8_sampler");
         expect_size(t.a8_affine->header, 24, "a8_affine");
         expect_size(t.geometry->header, 24, "geometry");
         expect_size(t.move->header, 24, "move");
         expect_size(t.resample->header, 32, "resample");
         EXPECT_EQ(t.resample->capabilities, 4u);
         expect_size(t.trim->header, 16, "trim");
         EXPECT_FALSE(t.compositor || t.hsl || t.histogram);
       }},
  };
  int bound_count = 0;
  for (const BuiltinLibrary& library : libraries) {
    std::filesystem::path path = std::filesystem::path(TAVELU_BINARY_DIR) / "plugins" / (std::string(library.file) + ".so");
    if (!std::filesystem::exists(path)) continue;  // not part of this build yet
    SCOPED_TRACE(library.file);
    auto bound = bind_plugin_library(std::filesystem::canonical(path).string(), library.id);
    ASSERT_TRUE(bound.ok()) << bound.error();
    library.check(bound.value()->tables());
    ++bound_count;
  }
  if (bound_count == 0) GTEST_SKIP() << "no built-in plugin library is built";
}

}  // namespace
}  // namespace tavelu::plugins
