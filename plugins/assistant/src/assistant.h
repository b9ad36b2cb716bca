#pragma once
// The assistant's one entry: it has no pixel or document code of its own
// and does all its work through the host's query, reading the document
// context or running a pipeline whose middle step paints with another
// plugin's action. Nothing is kept between calls.

#include "tavelu/plugin.h"

namespace tavelu::assistant {

int32_t invoke(void* instance, const TextSlice* handler, const TextSlice* input, const PluginHostApi* host,
               const PluginOutputSink* sink);

}  // namespace tavelu::assistant
