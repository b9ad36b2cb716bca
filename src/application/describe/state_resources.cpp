/*
 * Builds the address of a state resource and finds its owning plugin by id prefix.
 */
#include "application/describe/state_resources.h"

namespace tavelu::application {

std::string state_resource_uri(std::string_view resource) {
  std::string uri(state_resource_scheme);
  uri.append(resource);
  return uri;
}

std::optional<std::string> state_resource_owner(std::string_view resource, std::span<const std::string> loaded) {
  std::optional<std::string> owner;
  for (const std::string& plugin : loaded) {
    // The length test comes first, which keeps the index of the dot in range. The dot itself stops
    // "ink" from owning "inkwell.mode".
    if (resource.size() <= plugin.size() || !resource.starts_with(plugin) || resource[plugin.size()] != '.') continue;
    if (!owner || plugin.size() > owner->size()) owner = plugin;
  }
  return owner;
}

}  // namespace tavelu::application
