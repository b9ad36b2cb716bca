/*
 * Turns a node type id into a description paired with the native kernel that runs it. The registry
 * entry must carry an image binding whose operation stands in the kernel table, and its definition
 * must then pass the description step. A missing registry, an unknown id, an unsuitable binding
 * and a refused description each come back as an "adjustment" error.
 */
#include "application/adjustments/adjustment_node_types.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "application/session/session_registry.h"

namespace tavelu::application {
namespace {

struct KernelName {
  std::string_view operation;
  AdjustmentKernel kernel;
};
// This table decides which image operations can serve as adjustments; a new one needs a row here
// and a larger array size.
constexpr std::array<KernelName, 5> kernels = {{{"filter", AdjustmentKernel::filter},
                                                {"levels", AdjustmentKernel::levels},
                                                {"curves", AdjustmentKernel::curves},
                                                {"hsl", AdjustmentKernel::hsl},
                                                {"quantization", AdjustmentKernel::quantization}}};

// Image node types consult no action or state while they are described.
class NoLookups final : public plugins::NodeTypeLookup {
 public:
  const plugins::ActionDefinition* find_action(std::string_view) const override { return nullptr; }
  std::optional<json::Value> find_state_output_schema(std::string_view) const override { return std::nullopt; }
};

ActionError adjustment_error(std::string message) { return make_action_error("adjustment", std::move(message)); }

}  // namespace

Result<AdjustmentNodeType> resolve_adjustment_node_type(const SessionRegistry* registry, std::string_view node_type) {
  const plugins::RegisteredNodeType* entry = registry != nullptr ? registry->find_node_type(node_type) : nullptr;
  if (entry == nullptr)
    return fail(adjustment_error("Registered adjustment filter is unavailable: " + std::string(node_type)));
  // A binding of another kind gives null, which leaves kernel null and ends in the same error as
  // an unlisted operation.
  const auto* image = std::get_if<plugins::ImageBinding>(&entry->definition.binding);
  const KernelName* kernel = nullptr;
  for (const KernelName& known : kernels)
    if (image != nullptr && image->operation == known.operation) kernel = &known;
  if (kernel == nullptr)
    return fail(adjustment_error(
        "Adjustment nodes must bind a native scalar Filter, Levels, Curves, HSL or quantization kernel"));
  auto described = plugins::describe_node_type(entry->definition, NoLookups{}, entry->owner);
  if (!described.ok()) return fail(adjustment_error(std::move(described).error()));
  return AdjustmentNodeType{std::move(described).value(), kernel->kernel};
}

}  // namespace tavelu::application
