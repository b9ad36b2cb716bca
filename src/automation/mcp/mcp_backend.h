#pragma once
// What the protocol server needs of whoever runs the actions: the catalog
// listing and one action's run. Headless it is the console program's own
// session; attached it is a running desktop program, one pipe request each.

#include "automation/action_request.h"
#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::automation {

class McpBackend {
 public:
  virtual ~McpBackend() = default;
  // The catalog listing: one {id, title, inputSchema, outputSchema,
  // readOnly, owner} per action, in id order.
  virtual Result<json::Value> list_actions() = 0;
  // The executor's value {"result", "revision"}, or the action's error.
  virtual Result<json::Value> execute(Action action) = 0;
};

}  // namespace tavelu::automation
