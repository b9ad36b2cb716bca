#pragma once
// Memory this process is about to write, the program's own code it is
// about to run, and free memory it no longer needs.

#include <cstddef>

namespace tavelu::platform {

// Asks the system to back the pages covering [data, data + bytes) with
// writable memory now, in one call, rather than one fault per page on the
// first writes. Contents stay as they are; where the system cannot, the
// pages fault in on first write as before.
void populate_for_writing(void* data, std::size_t bytes);

// Maps the executable's code segments into this process now (reading any
// part of the file the system does not hold yet), so that code first run
// later, such as the first pen contact's, does not stop on a page fault for
// every few pages of it. The pages count in the resident size, as run code
// would. Done once per process; where the system cannot, code faults in on
// first use as before.
void map_program_code();

// Hands the memory the allocator keeps free back to the system, so that
// what a burst of work allocated and dropped stops counting as the
// process's own. It walks the whole heap: call it at rest, not per frame.
void release_free_memory();

}  // namespace tavelu::platform
