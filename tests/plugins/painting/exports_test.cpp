// The built module: its exports, table headers and constant slots.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/export_index.h"
#include "plugins/module_imports.h"
#include "tavelu/painting.h"
#include "tavelu/plugin.h"

namespace {

// Loads the built painting module anew for each test and looks at it only through its exported
// symbols. A test names an export, table() resolves and calls it, and the returned table is then
// read as raw words or used through its function slots. The handle opened in SetUp is shared by
// all lookups and closed in TearDown, so no table pointer may be kept beyond a test. One test
// needs no loaded module and checks the file's imports instead.
class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(TAVELU_PAINTING_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there is no handle to close.
    if (handle_ != nullptr) dlclose(handle_);
  }
  // Nothing ties the name to the type, so the caller must pass the Table that the export really
  // returns. A missing symbol records a failure and gives null instead of calling through it.
  template <class Table>
  const Table* table(const char* name) {
    auto entry = reinterpret_cast<const Table* (*)(void)>(dlsym(handle_, name));
    EXPECT_NE(entry, nullptr) << name;
    return entry == nullptr ? nullptr : entry();
  }
  void* handle_ = nullptr;
};

TEST_F(Module, EveryTableHasItsHeader) {
  for (const auto& e : tavelu::plugins::testing::kPaintingExports) {
    SCOPED_TRACE(e.name);
    const auto* header = table<AbiHeader>(e.name);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->version, 1u);
    EXPECT_EQ(header->size, e.size);
    // Every slot after the header is set (function or constant word).
    const auto* slots = reinterpret_cast<const uint64_t*>(header + 1);
    // The header takes 8 bytes and each slot 8, so a 32-byte table has 3 slots. The plugin table
    // is the exception: its first slot is set and the rest must be zero.
    for (uint32_t i = 0; i < (e.size - 8) / 8; ++i) {
      if (std::string(e.name) == "tavelu_plugin_v1" && i > 0) {
        EXPECT_EQ(slots[i], 0u) << i;
      } else {
        EXPECT_NE(slots[i], 0u) << i;
      }
    }
  }
  EXPECT_EQ(dlsym(handle_, "tavelu_painting_v1"), nullptr);
}

TEST_F(Module, ManifestAndConstantWords) {
  const auto* plugin = table<PluginTableV1>("tavelu_plugin_v1");
  ASSERT_NE(plugin, nullptr);
  const TextSlice manifest = plugin->manifest();
  ASSERT_EQ(manifest.len, 17u);
  // Built from pointer and length, so the text needs no terminating zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(manifest.ptr), manifest.len), "{\"id\":\"painting\"}");
  // The nine lowest bits; a new option flag has to be added here too.
  EXPECT_EQ(table<ToolOptionsTableV1>("tavelu_tool_options_v1")->supported_flags, 0x1FFu);
  EXPECT_EQ(table<ResampleTableV1>("tavelu_resample_v1")->capabilities, 4u);
}

// The slots reach their kernels through the guard: a field lives and dies
// through the table, a trim answers, and empty records are refused.
TEST_F(Module, KernelSlotsReachTheirKernels) {
  const auto* liquify = table<LiquifyTableV1>("tavelu_liquify_v1");
  LiquifyFieldParams params{{1, 32}, 10, 10, 4, 0, 1 << 20};
  LiquifyField* field = liquify->create_field(&params);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(liquify->reset_field(field), 0u);
  liquify->destroy_field(field);
  // Destroying null is allowed and does nothing visible, while resetting null reports an error.
  liquify->destroy_field(nullptr);
  EXPECT_EQ(liquify->reset_field(nullptr), 1u);
  const auto* trim = table<TrimTableV1>("tavelu_trim_v1");
  TrimOptions options{0, 0, 15};
  uint32_t pixel = 0xFF000000u;
  RasterView view{&pixel, 1, 1, 1, 1, 0, 0, 0};
  TrimRect rect{};
  EXPECT_EQ(trim->trim_bounds(&options, &view, &rect), 0u);
  EXPECT_EQ(rect.width, 1u);
  RasterView empty{};
  EXPECT_EQ(trim->trim_bounds(&options, &empty, &rect), 1u);
  const auto* selection = table<SelectionTableV1>("tavelu_selection_v1");
  MaskView mask{};
  EXPECT_EQ(selection->mix_masked(&mask, &view, &view), 1u);
}

// No maths call whose result may depend on the processor: the module
// imports none of the C library's inexact elementary functions.
TEST(ModuleImports, NoProcessorDependentMaths) {
  const auto imports = tavelu::plugins::testing::module_imports(TAVELU_PAINTING_MODULE);
  // Without this, a reader that found no imports at all would make the next check pass.
  EXPECT_GT(imports.count, 0u);
  EXPECT_EQ(imports.processor_dependent, std::vector<std::string>{});
}

TEST_F(Module, ToolStateLifecycle) {
  const auto* tools = table<ToolTableV1>("tavelu_tools_v1");
  ToolState* state = tools->create_tool();
  ASSERT_NE(state, nullptr);
  ToolOptions options{};
  options.header = AbiHeader{1, 16};
  options.spacing = 0.2f;
  EXPECT_EQ(table<ToolOptionsTableV1>("tavelu_tool_options_v1")->normalize_options(state, &options), 0u);
  ToolSample sample{};
  ToolHostTable host{};
  ToolEventResult result{};
  // All callbacks in this table are null, so the size has to be refused before any of them is
  // called.
  host.header = AbiHeader{1, 24};  // too small
  EXPECT_EQ(tools->handle_event(state, 1, &sample, nullptr, &host, &result), 1);
  tools->destroy_tool(state);
  tools->destroy_tool(nullptr);
}

}  // namespace
