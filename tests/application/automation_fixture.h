#pragma once
// The automation actions (pipelines, the descriptor, context, workflows)
// under the ids the built-in manifests give them, and one digest of the
// whole visible state of a session: every layer plane and the canvas state.

#include <openssl/sha.h>

#include <array>
#include <string>

#include "application/session/canvas_state.h"
#include "common/hex_digest.h"
#include "session_fixture.h"

namespace tavelu::application::testing {

inline void add_automation_actions(TestRegistry& registry) {
  registry.add_builtin("pipeline.run", Operation::pipeline_run);
  registry.add_builtin("app.describe", Operation::describe);
  registry.add_builtin("context.read", Operation::context_read);
  registry.add_builtin("node.catalog", Operation::node_catalog);
  registry.add_builtin("workflow.read", Operation::workflow_read);
  registry.add_builtin("workflow.set", Operation::workflow_set);
  registry.add_builtin("workflow.patch", Operation::workflow_patch);
  registry.add_builtin("workflow.validate", Operation::workflow_validate);
  registry.add_builtin("workflow.run", Operation::workflow_run);
  registry.add_builtin("workflow.state", Operation::workflow_state);
  registry.add_builtin("settings.update", Operation::settings_write);
}

struct AutomationFixture : SessionFixture {
  explicit AutomationFixture(std::uint64_t width = 64, std::uint64_t height = 64) : SessionFixture(width, height) {
    add_automation_actions(registry);
  }

  Result<json::Value> pipeline(json::Value args) { return run("pipeline.run", std::move(args)); }
};

// SHA-256 over every layer's pixels, then the canvas state's text.
inline std::string session_digest(const PaintingSession& session) {
  std::string bytes;
  for (const auto& raster : session.document.layers.rasters)
    bytes.append(reinterpret_cast<const char*>(raster.pixels.data()), raster.pixels.size() * sizeof(raster.pixels[0]));
  bytes.append(json::to_text(build_canvas_state_json(session)).value());
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return hex_digest_string(digest);
}

// prefix and number, built by appending (GCC 12 warns falsely on a literal
// plus a temporary string).
inline std::string numbered(std::string_view prefix, std::uint64_t number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

inline json::Value parse_json(std::string_view text) { return json::parse(text).value(); }

}  // namespace tavelu::application::testing
