#pragma once
// The protocol server in front of a running desktop program: each listing
// and each tool call is one request over its action service, on its own
// connection; a failed exchange is that call's error, not the server's.

#include <filesystem>
#include <utility>

#include "automation/endpoint_file.h"
#include "automation/mcp/mcp_backend.h"

namespace tavelu::automation {

class AttachedMcpBackend final : public McpBackend {
 public:
  explicit AttachedMcpBackend(Endpoint endpoint) : endpoint_(std::move(endpoint)) {}
  Result<json::Value> list_actions() override;
  Result<json::Value> execute(Action action) override;

 private:
  Endpoint endpoint_;
};

}  // namespace tavelu::automation
