#pragma once
// The protocol server's loop: one JSON-RPC message per line in, one
// response per line out, each answered before the next is read.

#include <cstdio>

#include "automation/mcp/mcp_backend.h"
#include "automation/pipe_io.h"
#include "common/result.h"

namespace tavelu::automation {

// Reads messages until the input ends (success). A line that cannot be
// read (a read error, over 8 MiB, not UTF-8) ends the server with code "io"
// and the reader's text; so does a response that cannot be written or
// flushed, with the system's text.
Status serve_mcp(McpBackend& backend, FramedReader& input, std::FILE* output);

}  // namespace tavelu::automation
