/*
 * Answers questions about a built registry without changing it. The lookups by id share one map
 * helper and return pointers into the registry, so a result lasts no longer than the entry behind
 * it. Owners come from the maps that record them, or else from a search of the manifests. The
 * action predicates branch on whether an action has an operation, a native handler or neither, and
 * the locale listing joins package statuses to manifests by id.
 */
#include "plugins/registry/lookups.h"

#include <algorithm>
#include <array>

#include "plugins/definitions/action_rules.h"

namespace tavelu::plugins {

namespace {

using Op = Operation;

// The operations whose document edits run as one atomic group.
constexpr std::array document_atomic = {
    Op::rotate_canvas_clockwise,
    Op::rotate_canvas_counterclockwise,
    Op::rotate_canvas_half,
    Op::flip_canvas_horizontal,
    Op::flip_canvas_vertical,
    Op::rotate_layer_clockwise,
    Op::rotate_layer_counterclockwise,
    Op::clipboard_copy,
    Op::clipboard_copy_merged,
    Op::clipboard_cut,
    Op::clipboard_paste,
    Op::clipboard_paste_in_place,
    Op::workflow_set,
    Op::workflow_patch,
    Op::graph_set,
    Op::document_resolution,
    Op::canvas_size,
    Op::move_pixels,
    Op::transform_pixels,
    Op::liquify,
    Op::transform_repeat,
    Op::transform_repeat_copy,
    Op::nudge,
    Op::canvas_trim,
    Op::image_size,
    Op::crop,
    Op::select_tool,
    Op::parameters,
    Op::brush_angle_adjust,
    Op::brush_tip_capture,
    Op::brush_preset_apply,
    Op::stroke,
    Op::undo,
    Op::redo,
    Op::add_layer,
    Op::rename_layer,
    Op::duplicate_layer,
    Op::layer_via_copy,
    Op::layer_via_cut,
    Op::move_layer,
    Op::delete_layer,
    Op::merge_down,
    Op::merge_layers,
    Op::merge_selected_layers,
    Op::merge_visible,
    Op::flatten_image,
    Op::stamp_visible,
    Op::select_layer,
    Op::layer_properties,
    Op::arrange_layers,
    Op::layer_links,
    Op::mask_create,
    Op::mask_delete,
    Op::mask_properties,
    Op::mask_target,
    Op::mask_fill,
    Op::mask_invert,
    Op::mask_from_selection,
    Op::mask_to_selection,
    Op::mask_apply,
    Op::layer_selection,
    Op::layer_batch,
    Op::adjustment_create,
    Op::adjustment_set,
    Op::adjustment_move,
    Op::adjustment_delete,
    Op::group_create,
    Op::group_create_selected,
    Op::group_properties,
    Op::group_move,
    Op::group_ungroup,
    Op::group_ungroup_parent,
    Op::group_delete,
    Op::group_duplicate,
    Op::group_merge,
    Op::group_select_layers,
    Op::clear_layer,
    Op::selection_shape,
    Op::select_layer_alpha,
    Op::select_all,
    Op::deselect,
    Op::reselect,
    Op::invert_selection,
    Op::expand_selection,
    Op::contract_selection,
    Op::feather_selection,
    Op::smooth_selection,
    Op::select_color,
    Op::grow_selection,
    Op::similar_selection,
    Op::pick,
    Op::view,
};

// The count turns an entry added or dropped by accident into a compile error; change it together
// with the list.
static_assert(document_atomic.size() == 92);
// The binary search in operation_is_document_atomic needs ascending enum order. Reordering
// Operation, or adding an entry out of place, stops the build here instead of making searches
// miss.
static_assert(std::is_sorted(document_atomic.begin(), document_atomic.end()));

template <typename Map>
const typename Map::mapped_type* find_in(const Map& map, std::string_view id) {
  // The registry's maps compare transparently, so the string_view is looked up without building a
  // temporary string.
  const auto it = map.find(id);
  return it == map.end() ? nullptr : &it->second;
}

template <typename Definitions>
bool declares(const Definitions& definitions, std::string_view id) {
  return std::any_of(definitions.begin(), definitions.end(), [&](const auto& each) { return each.id == id; });
}

}  // namespace

const RegisteredNodeType* find_node_type(const PluginRegistry& registry, std::string_view id) {
  return find_in(registry.node_types, id);
}

const ToolDefinition* find_tool_definition(const PluginRegistry& registry, std::string_view id) {
  return find_in(registry.tools, id);
}

const PanelDefinition* find_panel_definition(const PluginRegistry& registry, std::string_view id) {
  return find_in(registry.panels, id);
}

std::optional<std::string> find_contribution_owner(const PluginRegistry& registry, std::string_view kind,
                                                   std::string_view id) {
  if (kind == "nodes") {
    if (const auto* node = find_in(registry.node_types, id)) return node->owner;
    return std::nullopt;
  }
  if (kind == "actions") {
    if (const auto* owner = find_in(registry.action_owners, id)) return *owner;
    return std::nullopt;
  }
  // Other kinds are refused here, so the last branch of the choice below can only mean tools.
  if (kind != "panels" && kind != "states" && kind != "tools") return std::nullopt;
  for (const Manifest& manifest : registry.manifests) {
    // The registry also keeps the manifests of disabled and failed packages. Without this test, a
    // package that did not load could be named as the owner of an id it merely declares.
    if (std::find(registry.loaded.begin(), registry.loaded.end(), manifest.id) == registry.loaded.end()) continue;
    const bool found = kind == "panels"   ? declares(manifest.panels, id)
                       : kind == "states" ? declares(manifest.states, id)
                                          : declares(manifest.tools, id);
    if (found) return manifest.id;
  }
  return std::nullopt;
}

std::shared_ptr<const PluginLibrary> find_compositing_plugin(const PluginRegistry& registry) {
  const auto* library = find_in(registry.libraries, "compositing");
  // Null covers three cases: no such plugin, an entry holding an empty pointer, and a library
  // without the compositor table. Otherwise the caller shares ownership, which keeps the library
  // object alive.
  if (!library || !*library || !(*library)->tables().compositor) return nullptr;
  return *library;
}

bool operation_is_document_atomic(Operation operation) {
  return std::binary_search(document_atomic.begin(), document_atomic.end(), operation);
}

PixelAccess effective_pixel_access(const ActionDefinition& action) {
  // When there is an operation, it alone decides; the read_only flag counts only for a native
  // action. A macro marked read_only therefore still gets its declared access, or geometry.
  if (action.operation ? operation_is_read_only(*action.operation) : action.native && action.read_only)
    return PixelAccess::none;
  return action.pixel_access.value_or(PixelAccess::geometry);
}

bool action_is_document_atomic(const ActionDefinition& action) {
  // For an operation the table decides and the action's own document_atomic flag is ignored.
  if (action.operation) return operation_is_document_atomic(*action.operation);
  return action.native.has_value() && action.document_atomic;
}

std::vector<PluginLocaleFile> plugin_locale_files(const PluginRegistry& registry) {
  std::vector<PluginLocaleFile> files;
  for (const PluginPackageStatus& package : registry.packages) {
    if (package.status != PluginStatus::loaded || !package.id) continue;
    const auto manifest = std::find_if(registry.manifests.begin(), registry.manifests.end(),
                                       [&](const Manifest& each) { return each.id == *package.id; });
    // Catalog paths are relative to the package folder, so a manifest path without a parent gives
    // nothing to resolve them against.
    if (manifest == registry.manifests.end() || !package.manifest.has_parent_path()) continue;
    const std::filesystem::path package_dir = package.manifest.parent_path();
    for (const auto& [tag, path] : manifest->locales) {
      // The named languages start at 1, which leaves 0 free to mark a tag without a catalog
      // language. Tags must match exactly: "ja" gives a file, while "fr" and plain "zh" are
      // skipped.
      const CatalogLanguage language = tag == "zh-CN" ? CatalogLanguage::zh_cn
                                       : tag == "ja"  ? CatalogLanguage::ja
                                       : tag == "ko"  ? CatalogLanguage::ko
                                                      : CatalogLanguage{0};
      if (language == CatalogLanguage{0}) continue;
      files.push_back(PluginLocaleFile{manifest->id, package_dir / path, package_dir, language});
    }
  }
  return files;
}

}  // namespace tavelu::plugins
