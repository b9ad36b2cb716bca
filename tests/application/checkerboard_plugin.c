/* A stand-in for the native paint library in the assistant's tests: its
   "native.checkerboard" paints the whole active layer with black and white
   cells of the size asked for, through the host's pixel edit, and its
   "native.stats" state counts the calls. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "tavelu/plugin.h"

/* The "native" value of an action is the handler name that the invoke function receives, so
   "stats" here has to match the comparison there. The state entry refers to its action by the
   action's id. */
static const char descriptor[] =
    "{\"id\":\"native_paint\",\"actions\":["
    "{\"id\":\"native.checkerboard\",\"title\":\"Checkerboard\",\"native\":\"checkerboard\",\"input_schema\":"
    "{\"type\":\"object\",\"properties\":{\"cell\":{\"type\":\"integer\",\"minimum\":1,\"maximum\":256}},"
    "\"additionalProperties\":false},\"document_atomic\":true,\"pixel_access\":\"pixels\"},"
    "{\"id\":\"native.stats\",\"title\":\"Stats\",\"native\":\"stats\",\"read_only\":true}],"
    "\"states\":[{\"id\":\"native_paint.stats\",\"title\":\"Stats\",\"action\":\"native.stats\","
    "\"output_schema\":{\"type\":\"object\"}}]}";

/* Counts each invocation, stats queries included, so a first query already answers 1. It lives as
   long as the loaded library does. */
static unsigned long calls;

static TextSlice checkerboard_manifest(void) {
  TextSlice slice;
  slice.ptr = (const uint8_t*)descriptor;
  /* Leaves out the terminating zero, which is not part of the JSON. */
  slice.len = sizeof descriptor - 1;
  return slice;
}

static int32_t write_text(const PluginOutputSink* sink, const char* text) {
  TextSlice slice;
  slice.ptr = (const uint8_t*)text;
  slice.len = strlen(text);
  return sink->write_output(sink->user_data, &slice);
}

/* The unsigned number after `key` in a short JSON text; 0 when absent. */
static unsigned long number_after(const char* text, size_t length, const char* key) {
  /* The text arrives with a length and no terminating zero, so it is copied and terminated before
     strstr may search it. At most 4095 bytes are searched and the first match counts: with the key
     "cell": the text {"cell":8} gives 8. */
  char buffer[4096];
  const size_t copied = length < sizeof buffer - 1 ? length : sizeof buffer - 1;
  memcpy(buffer, text, copied);
  buffer[copied] = '\0';
  const char* at = strstr(buffer, key);
  return at != NULL ? strtoul(at + strlen(key), NULL, 10) : 0;
}

/* Gathers what the host writes in reply to a query. `length` must start at 0. */
struct Answer {
  char bytes[65536];
  size_t length;
};

static int32_t collect(void* user_data, const TextSlice* text) {
  struct Answer* answer = (struct Answer*)user_data;
  /* Comparing with the space left avoids a sum that could overflow. A piece that does not fit is
     refused whole; the others are appended, so a reply may come in several writes. */
  if (text->len > sizeof answer->bytes - answer->length) return 1;
  memcpy(answer->bytes + answer->length, text->ptr, text->len);
  answer->length += text->len;
  return 0;
}

/* Passed to the paint callback through this variable, since the edit is given no user data; it has
   to be set before the edit starts. */
static uint32_t cell_size;

static int32_t paint(void* data, const RasterView* target) {
  (void)data;
  uint32_t* pixels = (uint32_t*)target->data;
  for (uint32_t row = 0; row < target->height; ++row)
    for (uint32_t column = 0; column < target->width; ++column) {
      /* The view may start anywhere on the canvas, so cells are counted from canvas coordinates
         and line up between views. */
      const uint32_t x = target->x + column;
      const uint32_t y = target->y + row;
      /* The stride is counted in pixels. With cells of 8, pixel (9, 3) has 1 + 0, which is odd and
         black, and (9, 8) has 1 + 1, which is even and white. */
      pixels[row * target->stride + column] = ((x / cell_size + y / cell_size) & 1u) ? 0xFF000000u : 0xFFFFFFFFu;
    }
  return 0;
}

static int32_t checkerboard_invoke(void* instance, const TextSlice* handler, const TextSlice* args,
                                   const PluginHostApi* host, const PluginOutputSink* sink) {
  (void)instance;
  ++calls;
  if (handler->len == 5 && memcmp(handler->ptr, "stats", 5) == 0) {
    char text[64];
    unsigned long n = calls;
    char digits[24];
    int k = 0;
    /* The digits come out lowest first and are written back in reverse below; do-while yields a
       digit even for 0. */
    do {
      digits[k++] = (char)('0' + n % 10);
      n /= 10;
    } while (n != 0);
    strcpy(text, "{\"calls\":");
    size_t at = strlen(text);
    while (k > 0) text[at++] = digits[--k];
    text[at++] = '}';
    text[at] = '\0';
    return write_text(sink, text);
  }
  cell_size = (uint32_t)number_after((const char*)args->ptr, args->len, "\"cell\":");
  if (cell_size == 0) {
    write_text(sink, "{\"error\":\"no cell\"}");
    return 1;
  }
  /* Zeroed memory gives the empty length that `collect` appends to. */
  struct Answer* state = (struct Answer*)calloc(1, sizeof *state);
  if (state == NULL) return 1;
  const TextSlice action = {(const uint8_t*)"canvas.state", 12};
  const TextSlice empty = {(const uint8_t*)"{}", 2};
  const PluginOutputSink own = {state, collect};
  int32_t status = host->query(host->user_data, &action, &empty, &own);
  EditRegion region;
  region.x = 0;
  region.y = 0;
  region.width = (uint32_t)number_after(state->bytes, state->length, "\"width\":");
  region.height = (uint32_t)number_after(state->bytes, state->length, "\"height\":");
  free(state);
  /* Runs only when the query succeeded; a failure of either step ends in the same error. */
  if (status == 0) status = host->edit_pixels(host->user_data, &region, paint, NULL);
  if (status != 0) {
    write_text(sink, "{\"error\":\"edit refused\"}");
    return 1;
  }
  return write_text(sink, "{\"painted\":true}");
}

/* Exported under this name for the loader to find. The table is static, so the returned pointer
   stays valid after the call. */
__attribute__((visibility("default"))) const PluginTableV1* tavelu_plugin_v1(void) {
  static PluginTableV1 table;
  table.header.version = 1;
  table.header.size = (uint32_t)sizeof table;
  table.manifest = checkerboard_manifest;
  table.create_instance = NULL;
  table.destroy_instance = NULL;
  table.invoke = checkerboard_invoke;
  return &table;
}
