// The library's only export: one constant table, every slot guarded so that
// nothing thrown crosses the boundary. There is no instance.
#include "assistant.h"
#include "manifest.h"
#include "tavelu/plugin.h"
#include "tavelu/support/guard.h"

namespace tavelu::assistant {
namespace {

using support::guarded;

TextSlice manifest() {
  const std::string_view text = manifest_text();
  return TextSlice{reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

constexpr PluginTableV1 kPluginTable{
    {TAVELU_ABI_VERSION, sizeof(PluginTableV1)}, guarded<manifest>, nullptr, nullptr, guarded<invoke>};

}  // namespace
}  // namespace tavelu::assistant

using namespace tavelu::assistant;

extern "C" {
TAVELU_EXPORT const PluginTableV1* tavelu_plugin_v1(void) { return &kPluginTable; }
}
