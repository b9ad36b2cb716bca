/*
 * Lets one codec serve two in-memory shapes of a position, a NodePosition and a plain array of two
 * floats, with the same JSON for both. The overloaded helpers convert to and from the array, and
 * the pair codec does the actual reading and writing.
 */
#pragma once
// A node's place in a graph editor, in both graphs: [x, y], two 32-bit
// floats, an array form only ("an array of length 2").

#include <array>

#include "common/json/form.h"
#include "engine/graph/node.h"

namespace tavelu::engine::forms_detail {

struct PositionCodec {
  static constexpr auto pair = json::codec::fixed_array<2>(json::codec::f32, "an array of length 2");

  // Builds a temporary array, which lives until the write call that uses it has ended; the array
  // overload passes its argument through by reference instead.
  static std::array<float, 2> as_pair(const NodePosition& position) { return {position.x, position.y}; }
  static const std::array<float, 2>& as_pair(const std::array<float, 2>& position) { return position; }
  static void assign(NodePosition& out, const std::array<float, 2>& value) { out = {value[0], value[1]}; }
  static void assign(std::array<float, 2>& out, const std::array<float, 2>& value) { out = value; }

  template <typename E, typename P>
  bool write(E& emitter, const P& position) const {
    return pair.write(emitter, as_pair(position));
  }
  template <typename P>
  bool read(json::TextReader& reader, P& out) const {
    // Both numbers land here first, so a bad second element can't leave out half changed.
    std::array<float, 2> value{};
    if (!pair.read(reader, value)) return false;
    assign(out, value);
    return true;
  }
  template <typename Node, typename P>
  bool read(const Node& node, P& out, json::Error& error) const {
    std::array<float, 2> value{};
    if (!pair.read(node, value, error)) return false;
    assign(out, value);
    return true;
  }
};
inline constexpr PositionCodec position_codec{};

}  // namespace tavelu::engine::forms_detail
