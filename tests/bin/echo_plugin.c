/* A plugin library for the console tests: its one native handler answers
   the arguments it was given, so a test can make an action answer any
   structured result (a pipeline's stopped result among them). */
#include <stddef.h>
#include <stdint.h>

#include "tavelu/plugin.h"

static const char descriptor[] = "{\"id\":\"echo\"}";

static TextSlice echo_manifest(void) {
  TextSlice slice;
  slice.ptr = (const uint8_t*)descriptor;
  slice.len = sizeof descriptor - 1;
  return slice;
}

static int32_t echo_invoke(void* instance, const TextSlice* handler, const TextSlice* args,
                           const PluginHostApi* host, const PluginOutputSink* sink) {
  (void)instance;
  (void)handler;
  (void)host;
  return sink->write_output(sink->user_data, args) == 0 ? 0 : 1;
}

__attribute__((visibility("default"))) const PluginTableV1* tavelu_plugin_v1(void) {
  static PluginTableV1 table;
  table.header.version = 1;
  table.header.size = (uint32_t)sizeof table;
  table.manifest = echo_manifest;
  table.create_instance = NULL;
  table.destroy_instance = NULL;
  table.invoke = echo_invoke;
  return &table;
}
