#pragma once
// The console program's standard streams when they carry a protocol: input
// read as it arrives, output kept for the protocol alone, and a reader that
// has gone away reported as an error rather than a signal.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

// Writes to a closed pipe or socket then fail with EPIPE instead of ending
// the process. For the whole process.
void ignore_broken_pipe_signal();

// What standard input holds now, at most the buffer's size, waiting only
// until some byte is there; 0 at its end.
Result<std::size_t, IoError> read_standard_input(std::span<std::uint8_t> buffer);

// A stream on what standard output was; standard output itself then goes
// to standard error, so whatever else the process writes there (a library's
// own message) stays out of the protocol.
Result<std::FILE*, IoError> set_standard_output_apart();

}  // namespace tavelu::platform
