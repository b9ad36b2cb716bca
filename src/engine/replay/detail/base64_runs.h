#pragma once
// Base64 blocks decoded 32 characters at a time where the processor allows.

#include <cstddef>
#include <cstdint>

namespace tavelu::engine::replay::detail {

// Decodes runs of 32 alphabet characters from the start of `text` (`size`
// characters) into `out`, 24 bytes each, while a whole run is left and each
// run's 32-byte store fits the `room` bytes at `out`. Stops before the first
// run holding anything else ("=" included), and answers the characters
// decoded: the caller goes on from there, group by group.
std::size_t decode_base64_runs(const unsigned char* text, std::size_t size, std::uint8_t* out, std::size_t room);

std::size_t decode_base64_runs_avx2(const unsigned char* text, std::size_t size, std::uint8_t* out,
                                    std::size_t room);

}  // namespace tavelu::engine::replay::detail
