#pragma once
// The protocol server on a session of this process: every tool call runs
// through the executor on it, as a caller that is no desktop panel.

#include "application/session/painting_session.h"
#include "automation/mcp/mcp_backend.h"

namespace tavelu::automation {

class HeadlessMcpBackend final : public McpBackend {
 public:
  explicit HeadlessMcpBackend(application::PaintingSession& session) : session_(session) {}
  Result<json::Value> list_actions() override;
  Result<json::Value> execute(Action action) override;

 private:
  application::PaintingSession& session_;
};

}  // namespace tavelu::automation
