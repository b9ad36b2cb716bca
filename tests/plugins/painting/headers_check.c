/* Compiled as C11 with -Wpadded: any implicit padding in the painting and
   tool-contact records breaks the build. */
#include "tavelu/painting.h"
#include "tavelu/tool_host.h"

int tavelu_painting_headers_check(void);
int tavelu_painting_headers_check(void) {
  return (int)(sizeof(ToolOptionsExtended) + sizeof(ToolHostTable));
}
