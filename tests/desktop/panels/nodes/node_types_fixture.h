#pragma once
// A small registry of image node types, as the compositing plugin declares
// them, for the Nodes tab's tests.

#include "application/workflows/node_descriptors.h"
#include "common/json/json.h"

namespace tavelu::desktop::nodes::testing {

inline plugins::NodeTypeDescriptor image_type(std::string id, std::string operation, json::Value defaults,
                                              json::Value properties = json::Value::object()) {
  plugins::NodeTypeDescriptor type;
  type.id = std::move(id);
  type.owner = "compositing";
  type.title = type.id;
  type.category = "image";
  type.domain = "image";
  type.binding = plugins::ImageBinding{std::move(operation), std::move(defaults)};
  type.parameters_schema = {{"type", "object"}, {"properties", std::move(properties)}};
  return type;
}

inline application::NodeDescriptorMap node_types() {
  application::NodeDescriptorMap types;
  const auto add = [&](plugins::NodeTypeDescriptor type) { types.emplace(type.id, std::move(type)); };
  add(image_type("compositing.layer", "layer", {{"index", 0}},
                 {{"index", {{"type", "integer"}, {"minimum", 0}, {"default", 0}}}}));
  add(image_type("compositing.blend", "blend", {{"mode", "normal"}, {"opacity", 1}},
                 {{"mode", {{"type", "string"}, {"default", "normal"}}},
                  {"opacity", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}, {"default", 1}}}}));
  add(image_type("compositing.filter", "filter", {{"filter", "invert"}, {"amount", 1}},
                 {{"filter", {{"type", "string"}, {"default", "invert"}}},
                  {"amount", {{"type", "number"}, {"minimum", -1}, {"maximum", 1}, {"default", 1}}}}));
  add(image_type("compositing.threshold", "quantization",
                 {{"quantization", {{"effect", "threshold"}, {"value", 128}}}}));
  add(image_type("compositing.mix", "mix", {{"opacity", 1}}));
  add(image_type("compositing.output", "output", json::Value::object()));
  // An image type whose defaults do not read as its kind.
  add(image_type("compositing.broken", "blend", {{"mode", "no such mode"}}));
  plugins::NodeTypeDescriptor action = image_type("action.layer.set", "layer", json::Value::object());
  action.category = "workflow";
  action.binding = plugins::ActionBinding{"layer.set"};
  types.emplace(action.id, std::move(action));
  return types;
}

}  // namespace tavelu::desktop::nodes::testing
