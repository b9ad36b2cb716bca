// The MCP server driven by the protocol's official client library (Node,
// installed by scripts/install-deps into tests/bin/mcp_client), headless
// and attached to a running service: whatever the library refuses of our
// messages fails the run. The client script reports what it saw as JSON.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"
#include "service_host_process.h"

namespace tavelu::cli::testing {
namespace {

const fs::path client_folder = fs::path(TAVELU_SOURCE_DIR) / "tests/bin/mcp_client";

std::optional<fs::path> find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return std::nullopt;
}

class McpClientReference : public CliTest {
 protected:
  void SetUp() override {
    node_ = find_on_path("node");
    if (!node_ || !find_on_path("npm"))
      GTEST_SKIP() << "Node.js and npm are not installed; scripts/install-deps installs them for this test";
    if (!fs::exists(client_folder / "node_modules/@modelcontextprotocol/sdk/package.json"))
      GTEST_SKIP() << "the MCP client library is not installed in " << client_folder.string()
                   << "; run scripts/install-deps";
    // A plugin action whose schema is no object schema, as a manifest may
    // give it: the library must still take the tool list. (The first run
    // lays out the built-in packages; a folder that has packages keeps them.)
    ASSERT_EQ(headless({"actions"}).status, 0);
    write_file(plugins() / "extra" / "manifest.json",
               R"({"api_version":1,"id":"extra","name":"Extra","actions":[{"id":"extra.listed","title":"Listed",)"
               R"("operation":"document_info","input_schema":{"type":"array","items":{"type":"integer"}}}]})");
  }

  // The client's report on a server started as `server_arguments`.
  json::Value drive(std::vector<std::string> server_arguments) const {
    std::vector<std::string> arguments = {(client_folder / "client.mjs").string(), cli_program.string()};
    arguments.insert(arguments.end(), server_arguments.begin(), server_arguments.end());
    const CliRun run = run_program(*node_, arguments, config_home(), path(""));
    EXPECT_EQ(run.status, 0) << run.err;
    auto report = json::parse(run.out);
    EXPECT_TRUE(report.ok()) << run.out << run.err;
    return report.ok() ? std::move(report).value() : json::Value::object();
  }

  std::vector<std::string> catalog_ids() const {
    const CliRun run = headless({"actions"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> ids;
    auto listing = json::parse(run.out);
    if (listing.ok())
      for (const json::Value& entry : listing.value()) ids.push_back(entry["id"].get<std::string>());
    return ids;
  }

  void expect_a_client_session(const json::Value& report) const {
    ASSERT_FALSE(report.contains("failure")) << report["failure"].get<std::string>();
    EXPECT_EQ(report["server"], (json::Value{{"name", "tavelu"}, {"version", "0.21.0"}}));
    EXPECT_EQ(report["capabilities"],
              (json::Value{{"resources", json::Value{{"listChanged", false}}},
                           {"tools", json::Value{{"listChanged", false}}}}));

    // Every action of the catalog is a tool whose schema the library compiles.
    const std::vector<std::string> tools = report["tools"].get<std::vector<std::string>>();
    EXPECT_EQ(tools, catalog_ids());
    EXPECT_NE(std::find(tools.begin(), tools.end(), "extra.listed"), tools.end());
    EXPECT_EQ(report["schema_failures"], json::Value::array());
    EXPECT_EQ(report["layer_add_arguments_valid"], true);

    const json::Value& added = report["layer_add"];
    EXPECT_EQ(added["isError"], false);
    EXPECT_TRUE(added["structuredContent"]["result"].contains("layer_id")) << added;
    EXPECT_EQ(added["content"][0]["type"], "text");

    for (const char* key : {"failing", "unknown"}) {
      SCOPED_TRACE(key);
      const json::Value& result = report[key];
      EXPECT_EQ(result["isError"], true);
      const json::Value& error = result["structuredContent"]["error"];
      ASSERT_TRUE(error["code"].is_string() && error["message"].is_string()) << result;
      EXPECT_EQ(result["content"][0]["text"],
                error["code"].get<std::string>() + ": " + error["message"].get<std::string>());
    }
    EXPECT_EQ(report["unknown"]["content"][0]["text"], "unknown_action: no.such.action");
    EXPECT_EQ(report["snapshot"],
              json::Value::array({json::Value{{"type", "image"}, {"mimeType", "image/png"}, {"data_is_text", true}}}));

    // Every resource is a state URI that reads as JSON text, but for the
    // system clipboard, which needs a desktop session the tests need not have.
    ASSERT_FALSE(report["resources"].empty());
    for (const json::Value& resource : report["resources"]) {
      SCOPED_TRACE(resource.dump());
      const std::string name = resource["name"].get<std::string>();
      const std::string uri = resource["uri"].get<std::string>();
      EXPECT_EQ(uri, "tavelu://state/" + name);
      EXPECT_EQ(resource["mimeType"], "application/json");
      if (resource.contains("error")) {
        const std::string error = resource["error"].get<std::string>();
        EXPECT_EQ(name, "core.system_clipboard");
        EXPECT_NE(error.find(R"(resource_error: {"code":"ui_unavailable")"), std::string::npos);
        continue;
      }
      EXPECT_EQ(resource["contents"],
                json::Value::array({json::Value{{"uri", uri}, {"mimeType", "application/json"}, {"is_text", true},
                                                {"parses", true}}}));
    }

    // Closing the client ends the server well, and nothing but messages
    // went to standard output (the library would have refused them).
    EXPECT_EQ(report["exit"], (json::Value{{"code", 0}, {"signal", nullptr}}));
    EXPECT_EQ(report["stderr"], "");
  }

  std::optional<fs::path> node_;
};

TEST_F(McpClientReference, Headless) {
  expect_a_client_session(drive({"mcp", "--plugins", plugins().string(), "--config-dir", config().string()}));
}

TEST_F(McpClientReference, AttachedToARunningService) {
  ServiceHost host(plugins(), config(), config_home());
  ASSERT_TRUE(host.ready());
  expect_a_client_session(drive({"mcp", "--attach", (config() / "session.json").string()}));
}

}  // namespace
}  // namespace tavelu::cli::testing
