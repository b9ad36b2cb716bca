/* Every plugin-api header must compile as strict C11 with padding warnings
   on: a hole the compiler inserts would be a layout the other side of the
   boundary may not share. */
#include "tavelu/abi.h"
#include "tavelu/plugin.h"
#include "tavelu/pressure.h"

_Static_assert(sizeof(void*) == 8, "the boundary is 64-bit");
_Static_assert(sizeof(PluginTableV1) == TAVELU_PLUGIN_TABLE_SIZE, "plugin table size constant");
_Static_assert(sizeof(PluginHostApi) == TAVELU_HOST_API_SIZE, "host table size constant");
_Static_assert(sizeof(PressureCurve) == 68, "PressureCurve without holes");
_Static_assert(sizeof(PressureParameters) == 96, "PressureParameters without holes");

int tavelu_all_headers_marker(void);

int main(void) {
  /* Both translation units must link: the generated one includes every
     header in the folder, so a new header gets the same checks. */
  return tavelu_all_headers_marker();
}
