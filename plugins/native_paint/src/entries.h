// The four slots of the library's one table (exports.cpp), defined in
// plugin.cpp and descriptor.cpp. The table wraps them so that nothing
// thrown crosses the boundary.
#pragma once

#include <cstdint>

#include "tavelu/plugin.h"

namespace tavelu::native_paint {

// descriptor.cpp: the manifest text, static in the library.
TextSlice manifest();

// plugin.cpp: an instance is one call counter, 0 at creation.
void* create_instance();
void destroy_instance(void* instance);
// Checks the host, counts the call, runs the handler and writes exactly one
// JSON reply: 0 for a success reply, 1 for an error reply or a refused write.
std::int32_t invoke(void* instance, const TextSlice* handler, const TextSlice* input, const PluginHostApi* host,
                    const PluginOutputSink* sink);

}  // namespace tavelu::native_paint
