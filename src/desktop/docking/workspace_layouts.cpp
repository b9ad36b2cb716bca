/*
 * Reads, checks and writes the JSON file with the arrangement in force and the named layouts.
 * Reading parses the bytes, picks one of two forms by the version member and validates each
 * snapshot before it returns a record, so a caller gets a whole record or an error text. Saving
 * turns a layout into text and then into a value, validates that value, emits it with the record's
 * named layouts, checks the target path and then replaces the file. The reader also serves the
 * writer, which runs it on an existing file to learn whether it may be replaced.
 */
#include "desktop/docking/workspace_layouts.h"

#include <tuple>
#include <utility>

#include "application/workbench/workspace_names.h"
#include "common/json/form.h"
#include "common/json/indented_writer.h"
#include "common/utf8.h"
#include "configuration/settings.h"
#include "desktop/docking/layout_text.h"
#include "platform/file_read.h"
#include "platform/path_kind.h"

namespace tavelu::desktop {
namespace {

// 64 bits wide because `is_current_form` compares it with the raw number, before the form codec
// reads the member as 32 bits.
constexpr std::uint64_t file_version = 2;

using NamedLayouts = std::map<std::string, json::Value, std::less<>>;

// The file as its reader sees it; unknown members are refused.
struct FileForm {
  std::uint32_t version = 0;
  json::Value current;
  std::optional<std::string> active;
  NamedLayouts layouts;
};

// An object of name -> any value.
struct NamedLayoutsCodec {
  // Values of any kind pass here; names and snapshots are checked later, once the whole form has
  // been read. `out` is left alone when the node is not an object.
  bool read(const json::Value& node, NamedLayouts& out, json::Error& error) const {
    if (!node.is_object())
      return json::tree::fail(error, json::invalid_type_fault(json::found_name(node), "a map"));
    NamedLayouts layouts;
    for (const auto& [name, value] : node.items()) layouts.emplace(name, value);
    out = std::move(layouts);
    return true;
  }
};

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::json {

// Only `active` may be left out. A file with a fifth member fails to read, and
// `check_layout_file_target` then refuses to replace it as well.
template <>
struct Form<desktop::FileForm> {
  static constexpr std::string_view name = "File";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("version", &desktop::FileForm::version, codec::u32),
      field("current", &desktop::FileForm::current, codec::raw),
      field("active", &desktop::FileForm::active, codec::optional(codec::string), FieldRule::optional),
      field("layouts", &desktop::FileForm::layouts, desktop::NamedLayoutsCodec{})};
};

}  // namespace tavelu::json

namespace tavelu::desktop {
namespace {

// The number's type is tested before its value, so "2" as a string or 2.0 does not count as
// version 2. Whatever fails here is not refused yet: the reader then tries the whole root as one
// snapshot.
bool is_current_form(const json::Value& root) {
  if (!root.is_object()) return false;
  const auto version = root.find("version");
  return version != root.end() && version->is_number_unsigned() && version->get<std::uint64_t>() == file_version;
}

// 16 layouts pass and 17 do not. An absent `active` is valid even with no layouts, but a name that
// is present must be a key of the map.
bool inventory_is_valid(const FileForm& file) {
  if (file.layouts.size() > max_named_layouts) return false;
  for (const auto& [name, snapshot] : file.layouts)
    if (!application::is_valid_workspace_layout_name(name)) return false;
  return !file.active || file.layouts.contains(*file.active);
}

Result<std::string, std::string> compact_text(const json::Value& value) {
  auto text = json::to_text(value);
  if (!text) return fail(text.error().message());
  return std::move(text).value();
}

// The writer replaces a workspace layout file or makes a new one, never
// through a link and never over a file of another kind.
Result<void, std::string> check_layout_file_target(const std::filesystem::path& path) {
  switch (platform::path_kind_no_follow(path)) {
    case platform::PathKind::missing: return {};
    case platform::PathKind::symbolic_link: return fail(std::string(layout_file_is_link));
    case platform::PathKind::regular_file: {
      // One byte more than the limit, so an oversized file comes back too long and the reader
      // refuses it. Cut off at exactly 8 MiB, it could not be told from a file of that size.
      auto bytes = platform::read_file_prefix(path, max_workspace_file_bytes + 1);
      if (!bytes) return fail(std::move(bytes).error().text);
      // The reader's own error is dropped: a regular file that does not read as a layout file ends
      // in the same message as a directory.
      if (read_workspace_layouts_file(*bytes).ok()) return {};
      break;
    }
    default: break;
  }
  return fail(std::string(layout_file_not_ours));
}

}  // namespace

// With a bare "settings.json" the parent path is empty and the result is the relative
// "workspace.json".
std::filesystem::path dock_layout_file_path(const std::filesystem::path& settings_path) {
  return settings_path.parent_path() / dock_layout_file_name;
}

std::filesystem::path layout_backup_file_path(const std::filesystem::path& settings_path) {
  return settings_path.parent_path() / layout_backup_file_name;
}

Result<void, std::string> validate_layout_snapshot_value(const json::Value& value) {
  // The snapshot reader takes text, so the value is serialised for it first.
  auto text = compact_text(value);
  if (!text) return fail(std::move(text).error());
  if (!read_workspace_layout_snapshot(*text)) return fail(std::string(invalid_layout_snapshot));
  // The snapshot reader has accepted the value by now; only an object can hold `known_panels`, so
  // other kinds have nothing left to check.
  if (!value.is_object()) return {};
  const auto known = value.find("known_panels");
  if (known == value.end()) return {};
  std::vector<std::string> ids;
  json::Error error;
  if (!json::codec::list(json::codec::string).read(*known, ids, error)) return fail(error.message());
  // Repeated ids count each time. Lengths are in bytes, not characters: an id of 256 bytes passes,
  // one of 257 fails with the same message as a list of 129 ids.
  if (ids.size() > max_known_panels) return fail(std::string(panel_inventory_too_large));
  for (const std::string& id : ids)
    if (id.size() > max_known_panel_id_bytes) return fail(std::string(panel_inventory_too_large));
  return {};
}

Result<WorkspaceLayouts, std::string> read_workspace_layouts_file(std::string_view bytes) {
  // Tested before parsing, so the parser never gets more than 8 MiB.
  if (bytes.size() > max_workspace_file_bytes) return fail(std::string(workspace_file_too_large));
  auto parsed = json::parse(bytes);
  if (!parsed) return fail(parsed.error().message());
  json::Value root = std::move(parsed).value();

  WorkspaceLayouts layouts;
  if (!is_current_form(root)) {
    // The earlier form: the whole file is one snapshot.
    if (auto checked = validate_layout_snapshot_value(root); !checked) return fail(std::move(checked).error());
    // This moves `root` away, so the validation that reads it has to come first.
    layouts.layouts.emplace(std::string(default_layout_name), std::move(root));
    layouts.active = std::string(default_layout_name);
    // The input bytes as they stand, spacing included; the version 2 path below serialises
    // `current` again instead.
    layouts.current_text = std::string(bytes);
    return layouts;
  }

  auto file = json::form_from_value<FileForm>(root);
  if (!file) return fail(file.error().message());
  // Checked before the snapshots, which limits the loop below to 16 of them. One bad snapshot
  // there fails the whole file.
  if (!inventory_is_valid(*file)) return fail(std::string(invalid_layout_inventory));
  if (auto checked = validate_layout_snapshot_value(file->current); !checked) return fail(std::move(checked).error());
  for (const auto& [name, snapshot] : file->layouts)
    if (auto checked = validate_layout_snapshot_value(snapshot); !checked) return fail(std::move(checked).error());

  auto current = compact_text(file->current);
  if (!current) return fail(std::move(current).error());
  layouts.active = std::move(file->active);
  layouts.layouts = std::move(file->layouts);
  layouts.current_text = std::move(current).value();
  return layouts;
}

// The `&&` chain stops at the first emitter call that fails, and that error is returned. `current`
// comes from `snapshot`, not from the record's `current_text`.
Result<std::string, std::string> workspace_layouts_file_text(const WorkspaceLayouts& layouts,
                                                             const json::Value& snapshot) {
  std::string compact;
  json::StringSink sink{compact};
  json::TextEmitter emitter(sink);
  bool ok = emitter.begin_object() && emitter.key("version") && emitter.unsigned_integer(file_version) &&
            emitter.key("current") && emitter.value(snapshot) && emitter.key("active") &&
            (layouts.active ? emitter.string(*layouts.active) : emitter.null()) && emitter.key("layouts") &&
            emitter.begin_object();
  for (auto named = layouts.layouts.begin(); ok && named != layouts.layouts.end(); ++named)
    ok = emitter.key(named->first) && emitter.value(named->second);
  ok = ok && emitter.end_object() && emitter.end_object();
  if (!ok) return fail(emitter.take_error().message());
  std::string text;
  json::indent_compact_text(compact, text);
  // The limit applies to the indented text, since those are the bytes the reader will measure when
  // it loads the file.
  if (text.size() > max_workspace_file_bytes) return fail(std::string(workspace_file_too_large));
  return text;
}

Result<void, i18n::ComposedText> write_workspace_layouts_file(const WorkspaceLayouts& layouts,
                                                              const json::Value& snapshot,
                                                              const std::filesystem::path& path) {
  if (layouts.load_error)
    return fail(i18n::compose_text(workspace_file_preserved, {i18n::ComposedText(*layouts.load_error)}));
  // Only the new snapshot is validated here. The record's named layouts and active name are
  // written as they stand, so code that changes them must keep to the reader's rules.
  if (auto checked = validate_layout_snapshot_value(snapshot); !checked) return fail(std::move(checked).error());
  auto text = workspace_layouts_file_text(layouts, snapshot);
  if (!text) return fail(std::move(text).error());
  if (auto target = check_layout_file_target(path); !target) return fail(std::move(target).error());
  if (auto written = configuration::write_json_file_atomically(path, *text); !written)
    return fail(std::move(written).error());
  return {};
}

// Goes through text because the layout serialiser yields text while the file emitter takes a
// value.
Result<json::Value, std::string> snapshot_workspace_layout(const DockLayout& layout, const PanelTable& panels) {
  auto text = layout_snapshot_to_json_text(layout, panels);
  if (!text) return fail(std::move(text).error());
  auto value = json::parse(*text);
  if (!value) return fail(value.error().message());
  return std::move(value).value();
}

LayoutSaveResult save_active_workspace_layout(const ActiveLayoutSave& save) {
  if (save.capture_pending) return {LayoutSaveOutcome::deferred, {}};
  const DockLayout& layout = save.held_layout != nullptr ? *save.held_layout : save.live_layout;
  auto snapshot = snapshot_workspace_layout(layout, save.panels);
  // Messages nest: with a load error X the write below fails and the status reads "Layout Save
  // Failed: Workspace file preserved: X".
  if (!snapshot)
    return {LayoutSaveOutcome::failed, i18n::compose_text(layout_save_failed, {i18n::ComposedText(snapshot.error())})};
  if (auto written = write_workspace_layouts_file(save.layouts, *snapshot, save.file); !written)
    return {LayoutSaveOutcome::failed, i18n::compose_text(layout_save_failed, {std::move(written).error()})};
  return {LayoutSaveOutcome::saved, {}};
}

}  // namespace tavelu::desktop
