/*
 * Answers both calls directly on a session held by reference, which must outlive the backend.
 */
#include "automation/mcp/headless_backend.h"

#include <utility>

#include "application/session/executor.h"
#include "automation/request_answering.h"

namespace tavelu::automation {

Result<json::Value> HeadlessMcpBackend::list_actions() { return catalog_listing(session_); }

Result<json::Value> HeadlessMcpBackend::execute(Action action) {
  return application::execute_action(session_, std::move(action), false);
}

}  // namespace tavelu::automation
