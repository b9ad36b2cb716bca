/* A plugin library for the console tests: its one native handler reads the
   active layer through the host's pixel edit and answers its pixels as hex,
   then refuses the edit, so nothing changes. The arguments give the size:
   {"width": W, "height": H} (digits only, at most 64 x 64). */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "tavelu/plugin.h"

static const char descriptor[] = "{\"id\":\"probe\"}";

enum { kMaxSide = 64 };

struct Read {
  uint32_t pixels[kMaxSide * kMaxSide];
  uint64_t count;
};

static TextSlice probe_manifest(void) {
  TextSlice slice;
  slice.ptr = (const uint8_t*)descriptor;
  slice.len = sizeof descriptor - 1;
  return slice;
}

static uint32_t number_after(const TextSlice* args, const char* key) {
  char text[256];
  size_t n = args->len < sizeof text - 1 ? (size_t)args->len : sizeof text - 1;
  memcpy(text, args->ptr, n);
  text[n] = 0;
  const char* at = strstr(text, key);
  if (at == NULL) return 0;
  at += strlen(key);
  while (*at == '"' || *at == ':' || *at == ' ') ++at;
  return (uint32_t)strtoul(at, NULL, 10);
}

static int32_t copy_out(void* data, const RasterView* target) {
  struct Read* read = data;
  read->count = target->len;
  memcpy(read->pixels, target->data, (size_t)target->len * sizeof(uint32_t));
  return 1;
}

static int32_t probe_invoke(void* instance, const TextSlice* handler, const TextSlice* args,
                            const PluginHostApi* host, const PluginOutputSink* sink) {
  static struct Read read;
  static char reply[sizeof read.pixels * 2 + 32];
  static const char digits[] = "0123456789abcdef";
  (void)instance;
  (void)handler;
  EditRegion region = {0, 0, number_after(args, "\"width\""), number_after(args, "\"height\"")};
  if (region.width > kMaxSide || region.height > kMaxSide) return 1;
  read.count = 0;
  host->edit_pixels(host->user_data, &region, copy_out, &read);
  size_t at = 0;
  memcpy(reply, "{\"pixels\":\"", 11);
  at = 11;
  for (uint64_t i = 0; i < read.count; ++i)
    for (int shift = 28; shift >= 0; shift -= 4) reply[at++] = digits[(read.pixels[i] >> shift) & 15];
  memcpy(reply + at, "\"}", 2);
  at += 2;
  TextSlice out = {(const uint8_t*)reply, at};
  return sink->write_output(sink->user_data, &out) == 0 ? 0 : 1;
}

__attribute__((visibility("default"))) const PluginTableV1* tavelu_plugin_v1(void) {
  static PluginTableV1 table;
  table.header.version = 1;
  table.header.size = (uint32_t)sizeof table;
  table.manifest = probe_manifest;
  table.create_instance = NULL;
  table.destroy_instance = NULL;
  table.invoke = probe_invoke;
  return &table;
}
