// The whole catalog after the request line: lines "<action id> <arguments>"
// run one after another through execute_action on a small document of the
// built-in registry with the built libraries bound. Every answer is a result
// or an error; an action that plans to one step and fails leaves the
// document and the session's brush, tool and revision as they were. An id
// the registry lacks stands for one of its actions (chosen by the id's
// hash), so mutated ids still reach real handlers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "application/session/executor.h"
#include "application/session/native_invocation.h"
#include "application/session/painting_contact.h"
#include "application/session/plugin_registry_lookups.h"
#include "application/startup/session_start.h"
#include "common/json/json.h"
#include "engine/forms/brush_parameters.h"
#include "engine/document/composition.h"
#include "engine/forms/composition.h"
#include "input.h"
#include "plugins/packages/startup_load.h"

namespace {

using namespace tavelu;
namespace fs = std::filesystem;

constexpr std::size_t max_actions = 16;
constexpr std::uint64_t canvas_side = 64;

// Operations that read or write files at paths the arguments name: the
// fuzzer must not touch the machine's files.
constexpr std::array file_operations = {
    Operation::open,           Operation::save,           Operation::export_,
    Operation::replay_export,  Operation::replay_load,    Operation::replay_open,
    Operation::replay_frames,  Operation::replay_recover, Operation::brush_presets_import,
    Operation::brush_presets_export, Operation::brush_presets_reload, Operation::settings_write,
    Operation::capture_workspace, Operation::window_capture, Operation::workspace_save,
};

// Runners of other actions may stop after steps that stay done.
constexpr std::array sequential_operations = {Operation::pipeline_run, Operation::workflow_run};

template <std::size_t N>
bool listed(const std::array<Operation, N>& operations, Operation operation) {
  for (const Operation listed_operation : operations)
    if (listed_operation == operation) return true;
  return false;
}

struct Runtime {
  plugins::PluginRegistry registry;
  std::unique_ptr<application::PluginRegistryLookups> lookups;
  application::LibraryNativeHost native_host;
  std::vector<std::string> ids;  // every action but the file ones, in id order
};

// The program's plugin folder as an installation lays it out, in a private
// temporary folder, with the built libraries.
fs::path install_libraries() {
  std::string pattern = (fs::temp_directory_path() / "tavelu-fuzz-actions.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) fuzz::broken("cannot make a temporary folder");
  const fs::path program = fs::path(pattern) / "plugins";
  const std::pair<fs::path, fs::path> copies[] = {
      {TAVELU_PAINTING_TOOLS_MODULE, plugins::builtin_painting_library(program)},
      {TAVELU_COMPOSITING_MODULE, plugins::builtin_compositing_library(program)},
      {TAVELU_NATIVE_PAINT_MODULE, plugins::builtin_native_paint_library(program)},
      {TAVELU_AI_ASSISTANT_MODULE, plugins::builtin_assistant_library(program)},
  };
  for (const auto& [source, target] : copies) {
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  }
  return program;
}

Runtime& runtime() {
  static Runtime* built = [] {
    auto* made = new Runtime;
    plugins::StartupOptions options;
    options.program_plugins = install_libraries();
    made->registry = plugins::load_builtin_plugin_registry(options);
    made->lookups = std::make_unique<application::PluginRegistryLookups>(made->registry);
    for (const auto& [id, definition] : made->registry.actions)
      if (!definition.operation || !listed(file_operations, *definition.operation)) made->ids.push_back(id);
    return made;
  }();
  return *built;
}

// What a refused action must leave as it was.
struct Observed {
  std::vector<std::vector<std::uint32_t>> planes;
  std::string composition;
  std::string brush;
  std::string tool;
  std::uint64_t revision = 0;
  std::uint64_t undo_steps = 0;

  bool operator==(const Observed&) const = default;
};

Observed observe(const application::PaintingSession& session) {
  Observed seen;
  for (const engine::Raster& raster : session.document.layers.rasters) seen.planes.push_back(raster.pixels);
  if (!engine::write_text(engine::snapshot_document_state(session.document), seen.composition).ok())
    fuzz::broken("the document state writes");
  (void)engine::write_text(session.parameters, seen.brush);
  seen.tool = session.selected_tool;
  seen.revision = session.revision;
  seen.undo_steps = session.document.history.undo.count;
  return seen;
}

bool plans_to_one_step(const plugins::ActionDefinition& definition) {
  if (definition.operation) return !listed(sequential_operations, *definition.operation);
  return definition.native.has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Runtime& run = runtime();
  auto session = application::build_painting_session(run.registry, *run.lookups, application::headless_client);
  if (!session.ok()) fuzz::broken("the session starts");
  application::PaintingSession& live = session.value();
  live.native_host = &run.native_host;
  if (!application::execute_action(live, Action{"canvas.new", json::Value{{"width", canvas_side}, {"height", canvas_side}}, {}}, false).ok())
    fuzz::broken("a small document");

  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t count = 0; count < max_actions && !text.empty(); ++count) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t space = line.find(' ');
    std::string id(line.substr(0, space));
    const std::string_view arguments = space == std::string_view::npos ? "{}" : line.substr(space + 1);
    auto args = json::parse_unique_keys(arguments);
    if (!args.ok()) continue;
    const plugins::ActionDefinition* definition = run.lookups->find_action(id);
    if (definition == nullptr || (definition->operation && listed(file_operations, *definition->operation))) {
      id = run.ids[std::hash<std::string>{}(id) % run.ids.size()];
      definition = run.lookups->find_action(id);
    }
    const Observed before = observe(live);
    const Result<json::Value> answer =
        application::execute_action(live, Action{id, std::move(args).value(), std::nullopt}, false);
    if (!answer.ok()) {
      if (answer.error().code.empty()) fuzz::broken("an error has a code");
      if (plans_to_one_step(*definition) && !(observe(live) == before))
        fuzz::broken("a refused action changed the document or the session");
    }
  }
  (void)application::finish_active_contact(live, true);
  return 0;
}
