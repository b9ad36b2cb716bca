/*
 * Forwards both calls to the endpoint fixed at construction; a default Request already asks for
 * the catalog listing.
 */
#include "automation/mcp/attached_backend.h"

#include <utility>

#include "automation/desktop_client.h"

namespace tavelu::automation {

Result<json::Value> AttachedMcpBackend::list_actions() { return call_desktop_service(endpoint_, Request{}); }

Result<json::Value> AttachedMcpBackend::execute(Action action) {
  return call_desktop_service(endpoint_, Request{RequestMethod::dispatch, std::move(action)});
}

}  // namespace tavelu::automation
