#pragma once
// One connection: the result of node `from` feeds input slot `input` of node `to`.

#include <cstdint>

namespace tavelu::engine {

struct Edge {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::uint32_t input = 0;

  bool operator==(const Edge&) const = default;
};

}  // namespace tavelu::engine
