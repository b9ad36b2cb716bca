/*
 * Moves user presets between the session's library and bundle files. Export gathers copies by id,
 * renders them to bytes, checks the target path and then writes the file, leaving the session as
 * it was. Import goes the other way: it reads a bounded number of bytes, checks size, text and
 * content, adds each preset to a working library and hands that to commit_preset_library. Both
 * finish their own checks before the step that writes, so a refusal by one of these leaves files
 * and session unchanged.
 */
#include "application/brush/preset_bundles.h"

#include <string>
#include <system_error>
#include <utility>

#include "application/brush/preset_actions.h"
#include "application/brush/preset_library.h"
#include "application/session/painting_session.h"
#include "common/sha256.h"
#include "common/unicode_text.h"
#include "common/utf8.h"
#include "configuration/brush_preset_bundle.h"
#include "platform/file_read.h"
#include "platform/text_case.h"

namespace tavelu::application {

namespace {

namespace fs = std::filesystem;
using configuration::kMaxBundleBytes;

constexpr std::size_t max_path_bytes = 32768;

ActionError presets_error(std::string message) { return make_action_error("brush_presets", std::move(message)); }

// Letter case folded in full Unicode, as a case-insensitive file system
// compares names.
std::string folded(const fs::path& path) { return platform::lower_case_text(lossy_utf8(path.string())); }

// The resolved path, or the resolved folder with the file's name.
std::optional<fs::path> normal_form(const fs::path& path) {
  // canonical needs an existing path, so a file not yet written takes the second route. For a
  // missing "out/new.json" the folder "out" is resolved and "new.json" joined back on; for a bare
  // "new.json" the parent is empty, and "." stands in because an empty path cannot be resolved.
  std::error_code code;
  fs::path resolved = fs::canonical(path, code);
  if (!code) return resolved;
  fs::path parent = path.parent_path();
  resolved = fs::canonical(parent.empty() ? fs::path(".") : parent, code);
  if (code) return std::nullopt;
  return resolved / path.filename();
}

// Removes dots from the text of the path without asking the disk, so it still gives an answer when
// the file's folder does not exist: "a/../b.json" becomes the current folder plus "b.json".
std::optional<fs::path> absolute_form(const fs::path& path) {
  std::error_code code;
  fs::path absolute = fs::absolute(path, code);
  if (code) return std::nullopt;
  return absolute.lexically_normal();
}

// An export replaces a file only when that file is a preset bundle itself,
// so it never overwrites a project, an image or what a link points at.
Status check_export_target(const fs::path& path) {
  // symlink_status looks at a link itself, not its target, so a link is refused as not regular
  // even when it points at a bundle. The not_found type is tested before the error code because a
  // missing file may set that code too, and a missing target is fine for an export.
  std::error_code code;
  const fs::file_status status = fs::symlink_status(path, code);
  if (status.type() == fs::file_type::not_found) return {};
  if (code) return fail(make_action_error("preset_io", code.message()));
  const ActionError refused = presets_error("Preset exports can only replace an existing preset bundle");
  if (status.type() != fs::file_type::regular) return fail(refused);
  auto bytes = platform::read_file_prefix(path, kMaxBundleBytes + 1);
  if (!bytes.ok()) return fail(make_action_error("preset_io", std::move(bytes).error().text));
  if (!configuration::names_preset_bundle(*bytes)) return fail(refused);
  return {};
}

}  // namespace

Result<fs::path> read_preset_file_path(const json::Value& args) {
  // A value that is not an object gets end() here, and the next line tests the kind again before
  // it touches the iterator.
  const auto member = args.is_object() ? args.find("path") : args.end();
  if (args.is_object() && member != args.end() && member->is_string()) {
    const std::string& text = member->get_ref<const std::string&>();
    // A zero byte is refused because system calls end a path there and would open another file.
    // The limit counts bytes and is inclusive: 32768 pass, 32769 do not.
    if (!is_blank_text(text) && text.find('\0') == std::string::npos && text.size() <= max_path_bytes)
      return fs::path(text);
  }
  return fail(presets_error("A nonempty preset file path of at most 32768 UTF-8 bytes is required"));
}

// One match is enough. A form that cannot be built skips its comparison and does not count as a
// difference, so the later tests still run.
bool same_settings_file(const fs::path& a, const fs::path& b) {
  if (a == b) return true;
  const auto normal_a = normal_form(a);
  const auto normal_b = normal_form(b);
  if (normal_a && normal_b && folded(*normal_a) == folded(*normal_b)) return true;
  const auto absolute_a = absolute_form(a);
  const auto absolute_b = absolute_form(b);
  if (absolute_a && absolute_b && folded(*absolute_a) == folded(*absolute_b)) return true;
  // One file under two names (a hard link, a case-insensitive mount).
  std::error_code code;
  // An error, such as neither file existing, counts as different.
  return fs::equivalent(a, b, code) && !code;
}

Result<std::vector<configuration::UserPreset>> collect_user_presets(const PaintingSession& session,
                                                                    const std::vector<std::uint64_t>& ids) {
  std::vector<configuration::UserPreset> presets;
  presets.reserve(ids.size());
  for (const std::uint64_t id : ids) {
    auto found = find_user_preset(session.presets.library, id);
    if (!found.ok()) return fail(std::move(found).error());
    // The lookup yields a pointer into the library; the double dereference copies the preset, so
    // the bundle owns its items and the library stays as it is.
    presets.push_back(**found);
  }
  return presets;
}

// Ids are resolved and rendered before the path is read, so an unknown id is reported ahead of a
// bad path.
Result<json::Value> export_presets(PaintingSession& session, const json::Value& args) {
  auto ids = read_preset_ids(args);
  if (!ids.ok()) return fail(std::move(ids).error());
  auto presets = collect_user_presets(session, *ids);
  if (!presets.ok()) return fail(std::move(presets).error());
  configuration::BundleWire bundle;
  bundle.items = std::move(presets).value();
  auto bytes = configuration::render_preset_bundle(bundle);
  if (!bytes.ok()) return fail(presets_error(std::move(bytes).error()));
  auto path = read_preset_file_path(args);
  if (!path.ok()) return fail(std::move(path).error());
  const auto& active = session.presets.active_settings_path;
  if (active && same_settings_file(*path, *active))
    return fail(presets_error("Preset exports cannot replace the active settings profile"));
  TAVELU_TRY(check_export_target(*path));
  if (auto written = configuration::write_json_file_atomically(*path, *bytes); !written)
    return fail(make_action_error("preset_io", std::move(written).error()));

  json::Value out = json::Value::object();
  // Reading a member of a const value needs the member to exist, which read_preset_file_path has
  // established by now.
  out["path"] = args["path"];
  out["preset_ids"] = *ids;
  out["sha256"] = sha256_hex(*bytes);
  out["bytes"] = bytes->size();
  return out;
}

Result<json::Value> import_presets(PaintingSession& session, const json::Value& args,
                                   configuration::Settings settings, configuration::LibraryWire working) {
  auto path = read_preset_file_path(args);
  if (!path.ok()) return fail(std::move(path).error());
  // One byte past the limit tells an oversized file without reading it whole.
  auto bytes = platform::read_file_prefix(*path, kMaxBundleBytes + 1);
  if (!bytes.ok()) return fail(make_action_error("preset_io", std::move(bytes).error().text));
  // The size first: a cut-off large file would otherwise end mid-character.
  if (bytes->size() > kMaxBundleBytes) return fail(presets_error("Brush preset bundle exceeds 1 MiB"));
  if (!is_valid_utf8(*bytes)) return fail(make_action_error("preset_io", "stream did not contain valid UTF-8"));
  auto bundle = configuration::read_preset_bundle(*bytes);
  if (!bundle.ok()) return fail(presets_error(std::move(bundle).error()));
  // A total equal to the limit is accepted: with a limit of 10, a library of 7 would have room for
  // 3 more.
  if (bundle->items.size() + working.items.size() > configuration::kMaxBrushPresets)
    return fail(presets_error("Imported presets exceed the library count limit"));

  // The library is checked once; each preset as it is added.
  if (auto valid = configuration::validate_preset_library(working); !valid)
    return fail(presets_error(std::move(valid).error()));
  json::Value imported = json::Value::array();
  json::Value id_map = json::Value::array();
  for (configuration::UserPreset& preset : bundle->items) {
    // The moves empty the name, owner, tool and parameters, but preset.id stays readable for the
    // id map. A refused preset ends the import, and the additions made so far vanish with the
    // working copy.
    auto id = configuration::append_user_preset(working, std::move(preset.name), std::move(preset.owner),
                                             std::move(preset.tool_id), std::move(preset.parameters));
    if (!id.ok()) return fail(presets_error(std::move(id).error()));
    imported.push_back(*id);
    id_map.push_back(json::Value{{"preset_id", *id}, {"source_id", preset.id}});
  }
  TAVELU_TRY(commit_preset_library(session, std::move(settings), std::move(working)));

  // Built after the commit, so library_token is the one that the next request has to expect.
  json::Value out = json::Value::object();
  out["imported_ids"] = std::move(imported);
  out["id_map"] = std::move(id_map);
  out["library_token"] = session.presets.token;
  out["sha256"] = sha256_hex(*bytes);
  out["bytes"] = bytes->size();
  return out;
}

}  // namespace tavelu::application
