// The library's only export: one constant table, every slot guarded so that
// nothing thrown crosses the boundary.
#include "entries.h"
#include "tavelu/plugin.h"
#include "tavelu/support/guard.h"

namespace tavelu::native_paint {
namespace {

using support::guarded;

constexpr PluginTableV1 kPluginTable = {{TAVELU_ABI_VERSION, sizeof(PluginTableV1)}, guarded<manifest>,
                                        guarded<create_instance>, guarded<destroy_instance>, guarded<invoke>};

}  // namespace
}  // namespace tavelu::native_paint

using namespace tavelu::native_paint;

extern "C" {
TAVELU_EXPORT const PluginTableV1* tavelu_plugin_v1(void) { return &kPluginTable; }
}
