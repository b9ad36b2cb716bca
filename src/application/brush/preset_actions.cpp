/*
 * Lists, applies, edits and reloads the user's brush presets, and hands import and export on to
 * the bundle functions. Arguments are read first without changing anything; the handler then
 * passes each operation through the gates it needs: library token, idle session, room in the
 * presentation queue, and a profile file that still agrees with the session. Edits are made on a
 * working copy of the library, and commit_preset_library writes it to the profile before the
 * session takes it over. Applying a preset changes only the session, never the library or the
 * file.
 */
#include "application/brush/preset_actions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "application/brush/brush_contact.h"
#include "application/brush/brush_tool_provider.h"
#include "application/brush/preset_bundles.h"
#include "application/brush/preset_library.h"
#include "application/session/brush_parameters.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "common/json_schema.h"
#include "common/schema_validation.h"

namespace tavelu::application {

namespace {

using Op = Operation;
using configuration::LibraryWire;
using configuration::Settings;
using configuration::UserPreset;

// Gives the plain text errors of the configuration and plugin functions the code that callers of
// preset operations see.
ActionError presets_error(std::string message) { return make_action_error("brush_presets", std::move(message)); }

// The members the handler reads, as a caller that skipped the schema check
// may give them: the schema checker's words, nothing else refused. A
// negative whole preset id passes and names no preset.
const json::Value& member_schema(Op operation) {
  static const json::Value upsert = [] {
    // parameters is required but given no type here; read_preset_parameters judges its content.
    json::Value schema = schema::object(schema::properties({{"preset_id", schema::integer({.maximum = schema::max_u32})},
                                                            {"name", schema::string()},
                                                            {"owner", schema::string()},
                                                            {"tool_id", schema::string()}}),
                                        {"name", "owner", "tool_id", "parameters"});
    // Without this keyword the schema accepts members it does not name, such as
    // expected_library_token.
    schema.erase("additionalProperties");
    return schema;
  }();
  static const json::Value by_id = [] {
    json::Value schema =
        schema::object(schema::properties({{"preset_id", schema::integer({.maximum = schema::max_u32})}}), {"preset_id"});
    schema.erase("additionalProperties");
    return schema;
  }();
  // Upsert has its own schema because there the preset id is optional; apply and delete, the other
  // callers, cannot do without one.
  return operation == Op::brush_preset_upsert ? upsert : by_id;
}

// Has to run before read_preset_id, which takes the id as a number without testing its type.
Status check_members(Op operation, const json::Value& args) {
  auto valid = validate_json_value(member_schema(operation), args, "args");
  if (!valid.ok()) return fail(invalid_arguments_error(std::move(valid).error()));
  return {};
}

// After check_members: absent, or a whole number; below 1 it names no preset.
std::optional<std::uint64_t> read_preset_id(const json::Value& args) {
  const auto id = args.find("preset_id");
  if (id == args.end()) return std::nullopt;
  const double value = id->get<double>();
  // Converting a negative double to an unsigned type is undefined, so values below 1 become 0
  // first: -2 gives 0, while 3 stays 3.
  return value < 1.0 ? 0u : static_cast<std::uint64_t>(value);
}

// A missing member, a member of another type and arguments that are not an object all give an
// empty string, so this reader itself never fails.
std::string text_member(const json::Value& args, const char* key) {
  const auto member = args.is_object() ? args.find(key) : args.end();
  return args.is_object() && member != args.end() && member->is_string() ? member->get<std::string>() : std::string();
}

// The result refers into args, or to a static null when there is no such member, so it must not
// outlive args.
const json::Value& parameters_member(const json::Value& args) {
  static const json::Value absent;
  const auto member = args.is_object() ? args.find("parameters") : args.end();
  return args.is_object() && member != args.end() ? *member : absent;
}

Result<std::filesystem::path> require_active_settings_path(const PaintingSession& session) {
  if (!session.presets.active_settings_path)
    return fail(new_action_error("preset_profile", "An active settings profile is required for preset file operations"));
  return *session.presets.active_settings_path;
}

// Reads the file anew on each call, so its callers see what is on disk now and not what the
// session remembers.
Result<Settings> load_profile(const PaintingSession& session) {
  auto path = require_active_settings_path(session);
  if (!path.ok()) return fail(std::move(path).error());
  auto settings = configuration::load_settings_file(*path);
  if (!settings.ok()) return fail(make_action_error("preset_io", settings.error().text()));
  return std::move(settings).value();
}

// The tool must still belong to the preset's owner, be the selected one, and have the very same
// settings. A tool without an owner gives an empty optional, which equals no owner name.
bool preset_matches(const PaintingSession& session, const UserPreset& preset,
                    const engine::PresetParameters& current) {
  const std::optional<std::string> owner =
      session.registry != nullptr ? session.registry->find_tool_owner(preset.tool_id) : std::nullopt;
  return owner == preset.owner && preset.tool_id == session.selected_tool && preset.parameters == current;
}

// Turns a failed provider check into data: one preset that cannot be used is listed with its
// reason and does not fail the whole query.
json::Value availability(Result<engine::ToolKind> checked, json::Value entry) {
  entry["available"] = checked.ok();
  entry["reason"] = checked.ok() ? json::Value(nullptr) : json::Value(checked.error().message);
  return entry;
}

// Compares user presets and built-in tool presets with a snapshot of the current brush. Nothing in
// the session changes, so this also works during a stroke.
Result<json::Value> query_presets(const PaintingSession& session) {
  auto current = configuration::snapshot_brush_as_preset(session.parameters);
  if (!current.ok()) return fail(presets_error(std::move(current).error()));
  auto library = configuration::serialize_preset_library(session.presets.library);
  if (!library.ok()) return fail(presets_error(std::move(library).error()));

  json::Value user = json::Value::array();
  json::Value matching_ids = json::Value::array();
  const auto& items = session.presets.library.items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const UserPreset& preset = items[i];
    const bool matching = preset_matches(session, preset, *current);
    if (matching) matching_ids.push_back(preset.id);
    json::Value entry = json::Value::object();
    // The entry is taken by position, which relies on the serialized items having the same order
    // as the library's.
    entry["preset"] = (*library)["items"][i];
    entry["matching"] = matching;
    user.push_back(availability(check_preset_provider(session, preset.owner, preset.tool_id, preset.parameters),
                                std::move(entry)));
  }

  json::Value builtin = json::Value::array();
  // The visitor has no way to return an error, so the first one is kept here, the remaining tools
  // are skipped, and the query fails after the visit.
  std::optional<ActionError> failure;
  if (session.registry != nullptr) {
    session.registry->visit_tools([&](const plugins::ToolDefinition& tool) {
      if (failure || !tool.preset || !is_brush_or_eraser(tool.kind)) return;
      // A built-in preset is the tool's declared settings laid over the current brush. A tool that
      // declares none snapshots the current brush itself, so it matches whenever it is selected.
      engine::Parameters brush = session.parameters;
      if (!tool.parameters.is_null()) {
        auto applied = apply_brush_parameter_arguments(brush, tool.parameters);
        if (!applied.ok()) {
          failure = std::move(applied).error();
          return;
        }
        brush = std::move(applied).value();
      }
      auto snapshot = configuration::snapshot_brush_as_preset(brush);
      if (!snapshot.ok()) {
        failure = presets_error(std::move(snapshot).error());
        return;
      }
      auto value = plugins::preset_parameters_to_value(*snapshot);
      if (!value.ok()) {
        failure = presets_error(std::move(value).error());
        return;
      }
      const std::string owner = session.registry->find_tool_owner(tool.id).value_or("");
      json::Value entry = json::Value::object();
      entry["tool_id"] = tool.id;
      entry["owner"] = owner;
      entry["title"] = tool.title;
      entry["parameters"] = std::move(value).value();
      // The owner plays no part here, since the entry comes straight from the registry.
      entry["matching"] = tool.id == session.selected_tool && *snapshot == *current;
      builtin.push_back(availability(check_preset_provider(session, owner, tool.id, *snapshot), std::move(entry)));
    });
  }
  if (failure) return fail(std::move(*failure));

  json::Value out = json::Value::object();
  out["version"] = 1;
  // Callers send this back as expected_library_token, which ties a later edit to the list they
  // were shown.
  out["library_token"] = session.presets.token;
  out["library"] = std::move(library).value();
  out["user"] = std::move(user);
  out["builtin"] = std::move(builtin);
  out["matching_preset_ids"] = std::move(matching_ids);
  out["profile_path"] = active_settings_path_value(session);
  return out;
}

// Every refusal that can be known beforehand comes before the open contact is ended, and the
// session's tool and brush change only after that. A preset that cannot be applied therefore does
// not interrupt a stroke.
Result<json::Value> apply_preset(PaintingSession& session, const json::Value& args) {
  TAVELU_TRY(check_members(Op::brush_preset_apply, args));
  const std::uint64_t id = read_preset_id(args).value_or(0);
  auto found = find_user_preset(session.presets.library, id);
  if (!found.ok()) return fail(std::move(found).error());
  // A copy: ending the contact below runs the session's pointer handling.
  const UserPreset preset = **found;
  auto kind = check_preset_provider(session, preset.owner, preset.tool_id, preset.parameters);
  if (!kind.ok()) return fail(std::move(kind).error());
  auto parameters = plugins::preset_brush_parameters(preset.parameters, session.parameters);
  if (!parameters.ok()) return fail(presets_error(std::move(parameters).error()));
  // The push at the end has no limit and cannot refuse, so room is required while the session is
  // still unchanged.
  TAVELU_TRY(check_presentation_queue_room(session));
  if (input_boundary_pending(session))
    return fail(new_action_error("stroke_active", "Wait for the pending input boundary before applying a preset"));
  TAVELU_TRY(end_open_contact(session));

  engine::Parameters brush = std::move(parameters).value();
  // The colours are read again after the contact has ended, so applying a preset keeps the colours
  // in use at that moment, whatever the merged brush holds.
  brush.color = session.parameters.color;
  brush.background_color = session.parameters.background_color;
  session.selected_tool = preset.tool_id;
  session.tool_kind = *kind;
  session.parameters = std::move(brush);
  // Called after tool, kind and parameters are all set, because it is given only the session and
  // must find the three in agreement.
  prepare_selected_tool(session);
  // Only a desktop session gets the command; other clients learn the result from the reply.
  if (session.client_name == desktop_client)
    session.presentation.push_unbounded(json::Value{{"id", "brush.preset.applied"},
                                                    {"value", preset.tool_id},
                                                    {"document_identity", session.document.identity}});
  json::Value out = json::Value::object();
  out["preset_id"] = preset.id;
  out["selected_tool"] = preset.tool_id;
  out["parameters"] = write_brush_parameters_json(session);
  out["revision"] = session.revision;
  return out;
}

// With a preset id the preset is replaced in place and keeps its id and position; without one a
// new preset is added and its new id returned. Both paths edit the working copy, so a failure
// before the commit leaves the session's library alone.
Result<json::Value> upsert_preset(PaintingSession& session, const json::Value& args, Settings settings,
                                  LibraryWire working) {
  TAVELU_TRY(check_members(Op::brush_preset_upsert, args));
  auto parameters = configuration::read_preset_parameters(parameters_member(args));
  if (!parameters.ok()) return fail(presets_error(std::move(parameters).error()));
  std::string name = text_member(args, "name");
  std::string owner = text_member(args, "owner");
  std::string tool_id = text_member(args, "tool_id");

  std::uint64_t saved = 0;
  if (const std::optional<std::uint64_t> id = read_preset_id(args)) {
    // The working library is a copy of the one searched here, so the search below must find the id
    // and its iterator can be dereferenced without a test.
    TAVELU_TRY(find_user_preset(session.presets.library, *id));
    auto preset = configuration::new_user_preset(*id, std::move(name), std::move(owner), std::move(tool_id),
                                                 std::move(parameters).value());
    if (!preset.ok()) return fail(presets_error(std::move(preset).error()));
    auto slot = std::find_if(working.items.begin(), working.items.end(),
                             [&](const UserPreset& each) { return each.id == *id; });
    *slot = std::move(preset).value();
    saved = *id;
  } else {
    auto added = configuration::add_user_preset(working, std::move(name), std::move(owner), std::move(tool_id),
                                                std::move(parameters).value());
    if (!added.ok()) return fail(presets_error(std::move(added).error()));
    saved = *added;
  }
  TAVELU_TRY(commit_preset_library(session, std::move(settings), std::move(working)));
  // The token is read after the commit: a real change turns 7 into 8, while saving a preset
  // identical to the stored one leaves it at 7.
  return json::Value{{"library_token", session.presets.token}, {"preset_id", saved}};
}

Result<json::Value> delete_preset(PaintingSession& session, const json::Value& args, Settings settings,
                                  LibraryWire working) {
  TAVELU_TRY(check_members(Op::brush_preset_delete, args));
  const std::uint64_t id = read_preset_id(args).value_or(0);
  // An unknown id is refused here, with the same error that apply and upsert give.
  TAVELU_TRY(find_user_preset(session.presets.library, id));
  auto removed = configuration::remove_user_preset(working, id);
  if (!removed.ok()) return fail(presets_error(std::move(removed).error()));
  TAVELU_TRY(commit_preset_library(session, std::move(settings), std::move(working)));
  return json::Value{{"deleted_preset_id", id}, {"library_token", session.presets.token}};
}

// Takes the profile's library over the session's. It uses load_profile and not
// load_unchanged_settings_profile, because a file that differs is exactly what a reload is meant
// to accept.
Result<json::Value> reload_presets(PaintingSession& session) {
  auto settings = load_profile(session);
  if (!settings.ok()) return fail(std::move(settings).error());
  TAVELU_TRY(replace_preset_library(session, *settings));
  // Sent even when nothing changed: the desktop refreshes its lists.
  push_presets_changed_event(session);
  return json::Value{{"library_token", session.presets.token}};
}

}  // namespace

// Keeps the caller's order and stops at the first bad entry: [3, 5, 3] fails at the second 3, and
// [0] fails because ids start at 1.
Result<std::vector<std::uint64_t>> read_preset_ids(const json::Value& args) {
  const auto member = args.is_object() ? args.find("preset_ids") : args.end();
  if (!args.is_object() || member == args.end() || !member->is_array())
    return fail(presets_error("preset_ids must be an explicit array"));
  // An empty list is an error and does not mean all presets. The upper bound also keeps the
  // pairwise search for duplicates short.
  if (member->empty() || member->size() > configuration::kMaxBrushPresets)
    return fail(presets_error("Select one to 128 user presets"));
  std::vector<std::uint64_t> ids;
  ids.reserve(member->size());
  for (const json::Value& element : *member) {
    const auto id = json_value_as_u32(element);
    if (!id || *id == 0) return fail(presets_error("Preset IDs must be bounded positive integers"));
    if (std::find(ids.begin(), ids.end(), *id) != ids.end()) return fail(presets_error("Preset IDs must be unique"));
    ids.push_back(*id);
  }
  return ids;
}

// Guards the edits against overwriting presets that something else wrote to the profile since the
// session read it. The settings returned are the ones just loaded, so a later save also keeps the
// profile's other current settings.
Result<Settings> load_unchanged_settings_profile(const PaintingSession& session) {
  auto settings = load_profile(session);
  if (!settings.ok()) return settings;
  if (settings->brush_presets != session.presets.library)
    return fail(new_action_error("preset_library_changed",
                                 "The profile library changed outside this session; reload the preset library "
                                 "before retrying"));
  return settings;
}

// Checks first, then writes the file, then updates the session. The session never holds a library
// that has not been saved, and the token moves only together with the library.
Status commit_preset_library(PaintingSession& session, Settings settings, LibraryWire library) {
  if (auto valid = configuration::validate_preset_library(library); !valid)
    return fail(presets_error(std::move(valid).error()));
  // An edit that changes nothing succeeds without writing the file, raising the token or sending
  // an event.
  if (library == session.presets.library) return {};
  // Tested before the save, because after it the file would already hold a library the session
  // then refuses.
  if (session.presets.token >= max_library_token) return fail(presets_error("Preset library token limit reached"));
  // Copied, since the same library is moved into the session once the save has succeeded.
  settings.brush_presets = library;
  if (auto saved = configuration::save_settings(settings); !saved)
    return fail(make_action_error("preset_io", std::move(saved).error()));
  ++session.presets.token;
  session.presets.library = std::move(library);
  // Sent last, because the event is built from the session and has to find the new library and
  // token there.
  push_presets_changed_event(session);
  return {};
}

// Tells whether the preset can be painted now, and returns the tool's kind, which apply_preset
// stores in the session. The checks run from registration to owner to kind to library, so the
// error names the first thing that is missing.
Result<engine::ToolKind> check_preset_provider(const PaintingSession& session, const std::string& owner,
                                               const std::string& tool_id,
                                               const engine::PresetParameters& parameters) {
  const SessionRegistry* registry = session.registry;
  const plugins::ToolDefinition* tool = registry != nullptr ? registry->find_tool(tool_id) : nullptr;
  if (tool == nullptr) return fail(new_action_error("preset_provider", "The preset's registered tool is unavailable"));
  // A tool without an owner gives an empty optional, which differs from any string and is refused
  // here too.
  if (registry->find_tool_owner(tool_id) != owner)
    return fail(new_action_error("preset_provider", "The preset tool belongs to a different contribution owner"));
  if (!is_brush_or_eraser(tool->kind))
    return fail(new_action_error("preset_provider", "User presets require a registered Brush or Eraser tool"));
  const ProviderLibrary library = find_brush_provider_library(session, tool_id, tool->kind);
  if (library == nullptr) return fail(new_action_error("preset_provider", "The tool's native provider is unavailable"));
  // The capabilities are checked on the preset merged with the current brush, the same combination
  // apply_preset makes. The answer can therefore depend on the brush in use.
  auto brush = plugins::preset_brush_parameters(parameters, session.parameters);
  if (!brush.ok()) return fail(presets_error(std::move(brush).error()));
  TAVELU_TRY(check_tool_dll_capabilities(*library, *brush));
  return tool->kind;
}

// Checks export and upsert arguments before the handler runs and lets the other operations pass.
// The values read are dropped; upsert_preset reads its own again.
Status read_brush_preset_query_arguments(const PaintingSession&, Operation operation, const json::Value& args) {
  if (operation == Op::brush_presets_export) {
    auto ids = read_preset_ids(args);
    if (!ids.ok()) return fail(std::move(ids).error());
  } else if (operation == Op::brush_preset_upsert) {
    auto parameters = configuration::read_preset_parameters(parameters_member(args));
    if (!parameters.ok()) return fail(presets_error(std::move(parameters).error()));
    // The caller's preset_id is not looked at here: the trial always has id 1 and is discarded
    // after validation.
    const UserPreset trial{1, text_member(args, "name"), text_member(args, "owner"), text_member(args, "tool_id"),
                           std::move(parameters).value()};
    if (auto valid = configuration::validate_user_preset(trial); !valid)
      return fail(presets_error(std::move(valid).error()));
  }
  return {};
}

// The order of the gates matters. A query needs none, applying needs the token, and everything
// after that also needs an idle session and queue room. Only the three edits need a profile that
// still agrees with the session.
Result<json::Value> handle_brush_preset_action(PaintingSession& session, Operation operation, const json::Value& args) {
  if (operation == Op::brush_presets_query) return query_presets(session);
  TAVELU_TRY(check_expected_library_token(session.presets.token, args));
  // Dispatched before the idle test, because apply_preset ends an open contact itself where the
  // other operations refuse.
  if (operation == Op::brush_preset_apply) return apply_preset(session, args);
  if (!brush_session_idle(session))
    return fail(new_action_error("stroke_active",
                                 "Finish the current contact before editing preset files or reloading the library"));
  // A changed library and a reload both end with an event in this queue, so room is required
  // before any file is written.
  TAVELU_TRY(check_presentation_queue_room(session));
  if (operation == Op::brush_presets_export) return export_presets(session, args);
  if (operation == Op::brush_presets_reload) return reload_presets(session);
  // Any other operation is turned away before the profile is read, which leaves import as the only
  // case for the last return.
  if (operation != Op::brush_preset_upsert && operation != Op::brush_preset_delete &&
      operation != Op::brush_presets_import)
    return fail(presets_error("Operation routed to the wrong preset handler"));

  auto settings = load_unchanged_settings_profile(session);
  if (!settings.ok()) return fail(std::move(settings).error());
  // The edits change this copy; the session's own library stays as the reference that
  // commit_preset_library compares with.
  LibraryWire working = session.presets.library;
  if (operation == Op::brush_preset_upsert) return upsert_preset(session, args, std::move(settings).value(), std::move(working));
  if (operation == Op::brush_preset_delete) return delete_preset(session, args, std::move(settings).value(), std::move(working));
  return import_presets(session, args, std::move(settings).value(), std::move(working));
}

}  // namespace tavelu::application
