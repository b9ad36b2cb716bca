#pragma once
// The CLIPBOARD selection as bytes by target name: what the clipboard
// backend needs of X11, behind an interface so its rules are tested without
// a server. The X11 implementation owns a hidden window on a connection of
// its own, serviced by a thread; large answers go in INCR chunks both ways.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace tavelu::windowing {

// What a copy offers: each target's bytes, in the order they are listed.
struct SelectionOffer {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> targets;
};

enum class SelectionFailure : std::uint8_t {
  busy,         // the owner did not answer in time
  unavailable,  // the owner refused the target
  bounds,       // no bytes, or more than the limit
  not_claimed,  // another owner kept the selection
  disconnected, // the connection to the server is gone
};

class SelectionTransport {
 public:
  virtual ~SelectionTransport() = default;
  // The connection is up.
  virtual bool connected() const = 0;
  // The target names could be registered with the server.
  virtual bool targets_registered() const = 0;
  // The targets the owner offers; none without an owner.
  virtual Result<std::vector<std::string>, SelectionFailure> targets() = 0;
  // One target's bytes, 1 to `limit` of them.
  virtual Result<std::vector<std::uint8_t>, SelectionFailure> fetch(std::string_view target, std::size_t limit) = 0;
  // Becomes the owner, serving `offer` until another program takes over.
  virtual Result<void, SelectionFailure> claim(std::shared_ptr<const SelectionOffer> offer) = 0;
};

}  // namespace tavelu::windowing
