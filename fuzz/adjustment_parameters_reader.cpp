// The adjustment actions' argument readers over the built-in node types: a
// JSON value as the arguments of each of the nine operations (planning's
// check), as set arguments applied to a stored levels layer, and as a
// parameters patch of each adjustment node type. An accepted effect passes
// the engine's own field checks and reads back from the parameters object
// it writes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "application/adjustments/adjustment_parameters.h"
#include "application/session/plugin_registry_lookups.h"
#include "common/json/json.h"
#include "engine/groups/group_validation.h"
#include "input.h"
#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/startup_load.h"

namespace {

using namespace tavelu;
namespace fs = std::filesystem;

constexpr std::array node_types = {"compositing.filter",    "compositing.levels",    "compositing.curves",
                                   "compositing.hsl",       "compositing.threshold", "compositing.posterize",
                                   "compositing.blend",     "missing.type"};

constexpr std::array operations = {
    Operation::adjustment_catalog, Operation::adjustment_preview, Operation::adjustment_query,
    Operation::adjustment_read,    Operation::adjustment_create,  Operation::adjustment_set,
    Operation::adjustment_move,    Operation::adjustment_delete,  Operation::adjustment_inspect};

// The lookups are built from the registry beside them. Declared second, they would be destroyed
// first.
struct Runtime {
  plugins::PluginRegistry registry;
  std::unique_ptr<application::PluginRegistryLookups> lookups;
};

// The built-in registry with the compositing library, whose manifest brings the node types.
const Runtime& runtime() {
  // Built on the first input and kept until the process ends, so later inputs pay just for parsing
  // and checks.
  static const Runtime* built = [] {
    // mkdtemp writes the chosen name over the X characters in place, hence a mutable string. A
    // folder of its own keeps parallel fuzzing processes apart.
    std::string pattern = (fs::temp_directory_path() / "tavelu-fuzz-adjustments.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fuzz::broken("cannot make a temporary folder");
    const fs::path program = fs::path(pattern) / "plugins";
    const fs::path library = plugins::builtin_compositing_library(program);
    // copy_file does not create missing parent folders.
    fs::create_directories(library.parent_path());
    fs::copy_file(TAVELU_COMPOSITING_MODULE, library, fs::copy_options::overwrite_existing);
    // On the heap the registry keeps its address after the lookups are made from it. The registry
    // has to be filled before that step.
    auto* made = new Runtime;
    plugins::StartupOptions options;
    options.program_plugins = program;
    made->registry = plugins::load_builtin_plugin_registry(options);
    made->lookups = std::make_unique<application::PluginRegistryLookups>(made->registry);
    return made;
  }();
  return *built;
}

// Checks an accepted effect in two ways: stored in a body it must satisfy the engine, and written
// out as JSON it must build an equal effect again. A reader and writer that disagree on a field
// fail the second check.
void check_effect(const application::SessionRegistry* registry, std::string_view type,
                  const application::AdjustmentEffectParameters& effect) {
  engine::AdjustmentBody body;
  body.name = "Checked";
  body.node_type = std::string(type);
  application::set_adjustment_effect(body, effect);
  fuzz::check(engine::check_adjustment_fields(body).ok(), "an accepted effect passes the engine's field checks");
  // The third argument is null, so the effect has to come back from the written object alone,
  // without the stored body it may have started from.
  const auto again = application::build_adjustment_effect_parameters(registry, type, nullptr,
                                                                     application::adjustment_parameters_json(effect));
  fuzz::check(again.ok() && again.value() == effect, "an accepted effect reads back from its parameters object");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Runtime& run = runtime();
  const application::SessionRegistry* registry = run.lookups.get();
  const auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  // Input that is not JSON ends here, since the readers take a parsed value.
  if (!parsed.ok()) return 0;
  const json::Value& args = parsed.value();

  // Either outcome is fine for arbitrary arguments; what is checked is that a refusal carries an
  // error code.
  for (const Operation operation : operations) {
    const auto checked = application::check_adjustment_action_arguments(registry, operation, args);
    fuzz::check(checked.ok() || !checked.error().code.empty(), "a refusal has a code");
  }

  // An empty JSON value supplies no settings, so this builds the defaults. It does not depend on
  // the input, and a failure means the setup is broken, not that the input was refused.
  const auto levels = application::build_adjustment_effect_parameters(registry, "compositing.levels", nullptr,
                                                                      json::Value());
  if (!levels.ok()) fuzz::broken("the levels defaults build");
  engine::AdjustmentBody stored;
  stored.name = "Stored";
  stored.node_type = "compositing.levels";
  application::set_adjustment_effect(stored, levels.value());
  // The input now acts as a change to an existing layer. The checks below read the returned body,
  // including its node type, and not the stored one.
  const auto applied = application::apply_adjustment_arguments(registry, stored, args);
  if (applied.ok()) {
    const auto effect = application::adjustment_effect_of(applied.value());
    check_effect(registry, applied.value().node_type, effect);
    const auto& targets = applied.value().target_layer_ids;
    // Absent targets pass, and so does a list of exactly 16; a list of 17 fails.
    fuzz::check(!targets || targets->size() <= 16, "at most sixteen shared targets");
  }

  // The same value is tried against each type, so arguments that suit one may be refused by
  // another. A refusal is passed over, and an effect that builds gets the full check.
  for (const char* type : node_types) {
    const auto built = application::build_adjustment_effect_parameters(registry, type, nullptr, args);
    if (built.ok()) check_effect(registry, type, built.value());
  }
  return 0;
}
