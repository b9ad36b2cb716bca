#pragma once
// The client side of the local action service: one request over its own
// connection to a running desktop program (connect, one request line, one
// reply line, the acknowledgement, close). Nothing survives between calls.

#include <chrono>
#include <filesystem>

#include "automation/action_request.h"
#include "automation/endpoint_file.h"
#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::automation {

// How long connecting is tried while nobody answers or the service is busy
// with another client, and the pause between two tries.
inline constexpr std::chrono::milliseconds desktop_connect_window{3'000};
inline constexpr std::chrono::milliseconds desktop_connect_pause{10};
// Every read and write of one request must be done this long after the
// connection opened; it covers the service's own 30 s wait for the frame.
inline constexpr std::chrono::milliseconds desktop_call_deadline{65'000};

// The reply's data (null when it has none), or the reply's error. Failures
// of the exchange: "io" (connecting, reading, a reply over 8 MiB, "Pipe I/O
// timed out"), "ipc" / "GUI did not return a result" when the service closes
// without a reply, "invalid_arguments" for a request that cannot be written
// and for a reply that is not JSON or whose failure has no proper error.
Result<json::Value> call_desktop_service(const std::filesystem::path& pipe, const Request& request);

// The same for the program a session file names; when that program has
// ended and nothing answers on its socket, "io" / "The desktop program is
// not running: process <pid> of the session file has ended" at once.
Result<json::Value> call_desktop_service(const Endpoint& endpoint, const Request& request);

}  // namespace tavelu::automation
