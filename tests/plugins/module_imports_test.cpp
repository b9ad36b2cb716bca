// Every plugin library this build makes leaves out the C library's maths
// functions whose results depend on the processor: a stroke, a levels table
// or a fill computed on one machine must give the same bits on another.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugins/module_imports.h"

namespace tavelu::plugins::testing {
namespace {

TEST(ModuleImports, NoPluginLibraryImportsProcessorDependentMaths) {
  const char* libraries[] = {"tavelu_painting_tools.so", "tavelu_compositing.so", "tavelu_native_paint.so",
                             "tavelu_ai_assistant.so"};
  for (const char* library : libraries) {
    const std::string path = (std::filesystem::path(TAVELU_BINARY_DIR) / "plugins" / library).string();
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const ModuleImports imports = module_imports(path);
    EXPECT_GT(imports.count, 0u) << library << ": its imports were not read";
    EXPECT_EQ(imports.processor_dependent, std::vector<std::string>{}) << library;
  }
}

}  // namespace
}  // namespace tavelu::plugins::testing
