// The library's tables as the host binds them.
#include "library.h"
#include "plugins/export_index.h"

namespace tavelu::compositing::testing {
namespace {

// Checks what a host relies on before it calls anything: each listed export resolves, its header
// has version 1 and the listed size, and the slots that callers use are filled. The tables come
// from library(), which leaves a pointer null when an export is missing, so tests check the
// pointer before reading through it.
TEST(Exports, EveryTableHasItsHeader) {
  for (const auto& e : plugins::testing::kCompositingExports) {
    const AbiHeader* header = table_of<AbiHeader>(library().handle, e.name);
    ASSERT_NE(header, nullptr) << e.name;
    EXPECT_EQ(header->version, 1u) << e.name;
    EXPECT_EQ(header->size, e.size) << e.name;
  }
}

TEST(Exports, PluginTableCarriesOnlyTheManifest) {
  const PluginTableV1* plugin = library().plugin;
  ASSERT_NE(plugin, nullptr);
  ASSERT_NE(plugin->manifest, nullptr);
  EXPECT_EQ(plugin->create_instance, nullptr);
  EXPECT_EQ(plugin->destroy_instance, nullptr);
  EXPECT_EQ(plugin->invoke, nullptr);
  const TextSlice descriptor = plugin->manifest();
  // The text is built from pointer and length, so it need not end in a zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(descriptor.ptr), descriptor.len), "{\"id\":\"compositing\"}");
}

TEST(Exports, CompositorDeclaresEveryCapabilityAndMode) {
  const CompositorTableV1* table = library().compositor;
  ASSERT_NE(table, nullptr);
  // Both masks are compared whole: four capability bits and 26 mode bits, so one bit more or less
  // fails.
  EXPECT_EQ(table->capabilities, 0xFu);
  EXPECT_EQ(table->blend_modes, 0x3FFFFFFu);
  EXPECT_NE(table->render, nullptr);
  EXPECT_NE(table->render_masked, nullptr);
  EXPECT_NE(table->mask_effects_create, nullptr);
  EXPECT_NE(table->mask_effects_destroy, nullptr);
  EXPECT_NE(table->mask_effects_apply, nullptr);
  EXPECT_NE(table->mask_effects_reserve, nullptr);
}

TEST(Exports, KernelTablesHaveTheirSlots) {
  const Library& lib = library();
  ASSERT_TRUE(lib.hsl && lib.quantization && lib.curves && lib.levels && lib.histogram);
  EXPECT_TRUE(lib.hsl->hsl_render && lib.hsl->hsl_histogram);
  EXPECT_TRUE(lib.quantization->quantization_render && lib.quantization->quantization_histogram);
  EXPECT_TRUE(lib.curves->curves_prepare && lib.curves->curves_render);
  EXPECT_TRUE(lib.levels->levels_prepare && lib.levels->levels_render && lib.levels->levels_channels_prepare);
  // Per-channel levels have their own prepare step but render through the very same function as
  // curves.
  EXPECT_EQ(lib.levels->levels_channels_render, lib.curves->curves_render);
  EXPECT_TRUE(lib.histogram->histogram_compute && lib.histogram->histogram_plan);
}

}  // namespace
}  // namespace tavelu::compositing::testing
