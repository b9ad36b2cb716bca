#pragma once
// Memory this process is about to write.

#include <cstddef>

namespace tavelu::platform {

// Asks the system to back the pages covering [data, data + bytes) with
// writable memory now, in one call, rather than one fault per page on the
// first writes. Contents stay as they are; where the system cannot, the
// pages fault in on first write as before.
void populate_for_writing(void* data, std::size_t bytes);

}  // namespace tavelu::platform
