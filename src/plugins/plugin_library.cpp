/*
 * Turns a library path into a bound PluginLibrary. The module is loaded, its entry export called,
 * the returned table checked and copied, the optional tables loaded, and finally the descriptor's
 * id compared with the manifest's. The module is handed to the PluginLibrary only after all of
 * this succeeds; on failure it is closed and the message returned. The copied tables hold function
 * pointers into the module, so they can be called only while it is mapped.
 */
#include "plugins/plugin_library.h"

#include <cstring>

#include "common/json/json.h"
#include "plugins/detail/table_loaders.h"

namespace tavelu::plugins {

namespace {

constexpr std::string_view kInvalidDescriptor = "Invalid plugin descriptor: ";

// Runs one loader; its error ends the binding.
template <typename Table>
Result<void, std::string> take(detail::TableLoad<Table> load, std::optional<Table>& into) {
  // A table the library does not export is no error: the load succeeds with an empty optional, and
  // binding goes on to the next one.
  if (!load.ok()) return fail(std::move(load).error());
  into = std::move(load).value();
  return {};
}

Result<PluginTables, std::string> read_tables(const platform::DynamicLibrary& module, std::string_view manifest_id,
                                              const DescriptorReader& read_descriptor_id) {
  auto entry = find_plugin_entry_export(module);
  if (!entry.ok()) return fail(std::move(entry).error());
  const PluginTableV1* table = entry.value()();
  if (!table) return fail(std::string("Plugin returned a null ABI table"));
  AbiHeader header;
  // The header is copied out on its own first, because the table's size must be known before the
  // whole structure is read.
  std::memcpy(&header, table, sizeof header);
  // The version must match exactly, but the size is a lower limit: a larger table is accepted, and
  // only the part known here is copied.
  if (header.version != TAVELU_ABI_VERSION || header.size < TAVELU_PLUGIN_TABLE_SIZE)
    return fail("Incompatible plugin ABI: version=" + std::to_string(header.version) +
                ", size=" + std::to_string(header.size));

  PluginTables tables;
  std::memcpy(&tables.plugin, table, sizeof tables.plugin);

  TAVELU_TRY(take(detail::load_geometry_table(module), tables.geometry));
  TAVELU_TRY(take(detail::load_trim_table(module), tables.trim));
  TAVELU_TRY(take(detail::load_tip_sources_table(module), tables.tip_sources));
  TAVELU_TRY(take(detail::load_move_table(module), tables.move));
  TAVELU_TRY(take(detail::load_affine_table(module), tables.affine));
  TAVELU_TRY(take(detail::load_projective_table(module), tables.projective));
  TAVELU_TRY(take(detail::load_resample_table(module), tables.resample));
  TAVELU_TRY(take(detail::load_a8_sampler_table(module), tables.a8_sampler));
  TAVELU_TRY(take(detail::load_a8_affine_table(module), tables.a8_affine));
  TAVELU_TRY(take(detail::load_tools_table(module), tables.tools));
  TAVELU_TRY(take(detail::load_hsl_table(module), tables.hsl));
  TAVELU_TRY(take(detail::load_quantization_table(module), tables.quantization));
  TAVELU_TRY(take(detail::load_liquify_table(module), tables.liquify));
  TAVELU_TRY(take(detail::load_histogram_table(module), tables.histogram));
  TAVELU_TRY(take(detail::load_curves_table(module), tables.curves));
  TAVELU_TRY(take(detail::load_levels_table(module), tables.levels));
  TAVELU_TRY(take(detail::load_tool_options_table(module), tables.tool_options));
  TAVELU_TRY(take(detail::load_selection_table(module), tables.selection));
  // Both tables must have been loaded by this point, since the rule ties one to the other.
  if (tables.tool_options && !tables.tools) return fail(std::string("Tool options require a tool API"));
  TAVELU_TRY(take(detail::load_compositor_table(module), tables.compositor));

  const PluginTableV1& plugin = tables.plugin;
  // A library offering tools or a compositor does its work through those tables, so it may leave
  // invoke null; without either, invoke is required.
  const bool invoke_needed = !tables.tools && !tables.compositor;
  // True when both functions are present or both are null. With just one of them, instances could
  // be created but not destroyed, or the reverse.
  const bool paired = (plugin.create_instance == nullptr) == (plugin.destroy_instance == nullptr);
  if (!plugin.manifest || (invoke_needed && !plugin.invoke) || !paired)
    return fail(std::string("Plugin ABI is missing required functions or paired create/destroy"));

  TextSlice descriptor = plugin.manifest();
  // The length is checked before a view is formed over the bytes, so the reader is not handed an
  // empty or oversized text.
  if (!descriptor.ptr || descriptor.len == 0 || descriptor.len > TAVELU_DESCRIPTOR_MAX_BYTES)
    return fail(std::string("Plugin descriptor is empty or exceeds 1 MB"));
  // The view points at memory the library supplied and is not a copy, so the reader must run while
  // the module is still mapped.
  std::string_view text(reinterpret_cast<const char*>(descriptor.ptr), static_cast<size_t>(descriptor.len));
  auto id = read_descriptor_id(text);
  if (!id.ok()) return fail(std::string(kInvalidDescriptor) + std::move(id).error());
  if (id.value() != manifest_id) return fail(std::string("Library descriptor ID does not match the manifest"));
  return tables;
}

}  // namespace

PluginLibrary::PluginLibrary(platform::DynamicLibrary module, std::string path, PluginTables tables)
    : module_(std::move(module)), path_(std::move(path)), tables_(tables) {}

PluginLibrary::~PluginLibrary() {
  // The object lives in the module's code, so it goes before the module does.
  {
    // The lock is the one with_mask_effects takes. Its scope ends before the module is closed, and
    // the slot is cleared so that no pointer into the module is left behind.
    std::lock_guard<std::mutex> guard(mask_effects_lock_);
    if (mask_effects_.object && mask_effects_.destroy) mask_effects_.destroy(mask_effects_.object);
    mask_effects_ = MaskEffectsSlot{};
  }
  (void)module_.close();
}

Result<std::string, std::string> read_descriptor_json_id(std::string_view descriptor) {
  auto value = json::parse(descriptor);
  if (!value.ok()) return fail(value.error().message());
  const json::Value& root = value.value();
  // Only text that does not parse is an error here. A root that is not an object, or an id that is
  // missing or not a string, falls through to the empty id, which the comparison in read_tables
  // then turns into a mismatch.
  if (root.is_object()) {
    auto id = root.find("id");
    if (id != root.end() && id->is_string()) return id->get<std::string>();
  }
  return std::string();
}

Result<platform::DynamicLibrary, std::string> load_plugin_library(const std::string& path) {
  auto module = platform::DynamicLibrary::open(path);
  if (!module.ok()) return fail("Library loading failed: " + std::move(module).error());
  return std::move(module).value();
}

Result<PluginEntryFn, std::string> find_plugin_entry_export(const platform::DynamicLibrary& module) {
  void* symbol = module.find_symbol(TAVELU_PLUGIN_EXPORT);
  if (!symbol) return fail(std::string("Library is missing the tavelu_plugin_v1 export"));
  return reinterpret_cast<PluginEntryFn>(symbol);
}

std::string format_io_error_message(const IoError& error) { return "Library not found: " + error.text; }

Result<std::shared_ptr<const PluginLibrary>, std::string> bind_plugin_library(
    const std::string& resolved_path, std::string_view manifest_id, const DescriptorReader& read_descriptor_id) {
  // Calling an empty std::function would throw, so this is refused before anything is loaded.
  if (!read_descriptor_id) return fail(std::string(kInvalidDescriptor) + "no descriptor reader");
  auto module = load_plugin_library(resolved_path);
  if (!module.ok()) return fail(std::move(module).error());
  platform::DynamicLibrary library = std::move(module).value();
  // The library stays in this function's hands while its tables are read, so a failure can close
  // it here. The message is a string of its own and outlives the module.
  auto tables = read_tables(library, manifest_id, read_descriptor_id);
  if (!tables.ok()) {
    // Nothing stays loaded half-way.
    (void)library.close();
    return fail(std::move(tables).error());
  }
  return std::shared_ptr<const PluginLibrary>(
      std::make_shared<PluginLibrary>(std::move(library), resolved_path, tables.value()));
}

}  // namespace tavelu::plugins
