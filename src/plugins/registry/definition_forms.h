/*
 * Ties registry records to their JSON keys by specialising json::Form: a constexpr tuple pairs
 * each key with a member pointer, a codec and, where the key may be absent, FieldRule::defaulted.
 * Records nest through codec::nested, so a Manifest reaches its actions, their steps, its panels
 * and their buttons by following one table into the next. String-keyed maps and the tagged binding
 * variant get codecs of their own, whose writing, text reading and tree reading have to agree on
 * one shape. The readers in definition_readers.cpp hold the keys of the contribution records in
 * separate tables, so a key added or renamed here has to change there too.
 */
#pragma once
// The JSON descriptions of the manifest records: manifest.json, a library's
// descriptor and the contribution records both carry. Each description drives
// the record's text reader and its writers. The readers check the JSON shape
// and value types only; every rule on the values is applied when the
// contributions are registered. Every record refuses keys outside its table.

#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "common/action.h"
#include "common/json/form.h"
#include "common/operation.h"
#include "plugins/registry/manifest.h"

namespace tavelu::plugins::forms_detail {

// A JSON object whose every member is an entry, held ordered by key; of a
// repeated key the later value stays.
template <typename Inner>
struct MapCodec {
  // Codec for the values alone; the keys are plain strings that MapCodec handles itself.
  Inner inner;

  // Entries go out in the map's key order, not in the order they were read, so the same contents
  // give the same text. The first emitter call that fails ends the writing and leaves the object
  // open.
  template <typename E, typename T>
  bool write(E& emitter, const std::map<std::string, T>& entries) const {
    if (!emitter.begin_object()) return false;
    for (const auto& [key, value] : entries)
      if (!emitter.key(key) || !inner.write(emitter, value)) return false;
    return emitter.end_object();
  }
  // Entries gather in a local map that replaces the caller's only after the object has closed, so
  // a failed read leaves the old contents of out in place, and a successful one drops them instead
  // of merging.
  template <typename T>
  bool read(json::TextReader& reader, std::map<std::string, T>& out) const {
    json::TextReader::Container container;
    if (!reader.open_object(container, "a map")) return false;
    std::map<std::string, T> entries;
    bool ok = true;
    // Two kinds of failure leave this loop. A key or colon that cannot be read returns at once,
    // while a value refused by the inner codec breaks out, so that close is still called and is
    // told of the failure through ok.
    for (;;) {
      bool present = false;
      std::string_view key;
      if (!reader.next_key(container, present, key)) return false;
      if (!present) break;
      // The key is only a view, so it is copied before the reader moves on to the colon and the
      // value.
      std::string owned(key);
      if (!reader.read_colon()) return false;
      T value{};
      if (!inner.read(reader, value)) {
        ok = false;
        break;
      }
      // Overwriting is what makes the later value win: {"a":"x","a":"y"} ends as the single entry
      // a with "y". A plain insert would keep "x" and differ from the tree reader below.
      entries.insert_or_assign(std::move(owned), std::move(value));
    }
    if (!reader.close(container, ok)) return false;
    out = std::move(entries);
    return true;
  }
  // The same contract for a document already parsed into a tree: a node that is not an object is
  // refused first, then members are gathered locally and moved to out only when all of them were
  // read.
  template <typename Node, typename T>
  bool read(const Node& node, std::map<std::string, T>& out, json::Error& error) const {
    if (!json::tree::is_object(node))
      return json::tree::fail(error, json::invalid_type_fault(json::found_name(node), "a map"));
    std::map<std::string, T> entries;
    // Returning false from the callback reports a refused member, whose fault the inner codec has
    // put in error, so nothing is added to it here.
    const bool ok = json::tree::for_each_member(node, [&](std::string_view key, const Node& member) {
      T value{};
      if (!inner.read(member, value, error)) return false;
      entries.insert_or_assign(std::string(key), std::move(value));
      return true;
    });
    if (!ok) return false;
    out = std::move(entries);
    return true;
  }
};
// Deduces the codec's type from its argument, so the field tables below can write
// map(codec::string) inside a constant expression.
template <typename Inner>
constexpr MapCodec<Inner> map(Inner inner) {
  return {inner};
}

// A node type's binding, tagged by "kind", which may stand anywhere among its
// keys (or lead the array form).
struct BindingCodec {
  // The tag is written first, then the keys of the one alternative held. The variant's index
  // selects the name, so binding_kind_names must list the kinds in the order of the alternatives
  // of Binding; reordering either one alone would write a wrong tag.
  template <typename E>
  bool write(E& emitter, const Binding& binding) const {
    if (!emitter.begin_object() || !emitter.key("kind") || !emitter.string(binding_kind_names[binding.index()]))
      return false;
    // At most one of the three tests below matches, so ok carries the result of that branch. A new
    // alternative without a branch here would be written with its tag and no other key.
    bool ok = true;
    if (const auto* action = std::get_if<ActionBinding>(&binding)) ok = emitter.key("action") && emitter.string(action->action);
    if (const auto* state = std::get_if<StateBinding>(&binding)) ok = emitter.key("resource") && emitter.string(state->resource);
    if (const auto* image = std::get_if<ImageBinding>(&binding))
      ok = emitter.key("operation") && emitter.string(image->operation) && emitter.key("defaults") &&
           emitter.value(image->defaults);
    return ok && emitter.end_object();
  }
  // Text is read by its own overload, while a json::Value is turned into json::Content first. Both
  // tree types therefore share one set of checks, and only the text and Content overloads have to
  // be kept in step.
  bool read(json::TextReader& reader, Binding& out) const;
  bool read(const json::Content& node, Binding& out, json::Error& error) const;
  bool read(const json::Value& node, Binding& out, json::Error& error) const {
    return read(json::content_of(node), out, error);
  }
};
// The codec has no state, so this one constant serves every use in the tables.
inline constexpr BindingCodec binding{};

// The name tables given here are also the ones the text readers look names up in, so both routes
// accept the same spellings.
inline constexpr auto operation_codec = json::codec::enumeration<Operation>(operation_names);
inline constexpr auto pixel_access_codec = json::codec::enumeration<PixelAccess>(pixel_access_names);
inline constexpr auto tool_kind_codec = json::codec::enumeration<ToolKind>(tool_kind_names);
// An optional codec and FieldRule::defaulted cover different cases: the codec is for a member that
// may hold nothing, the rule is for a key that may be absent. The tables below use the two
// together for members without a value of their own to fall back on.
inline constexpr auto optional_string = json::codec::optional(json::codec::string);
inline constexpr auto optional_raw = json::codec::optional(json::codec::raw);
inline constexpr auto string_list = json::codec::list(json::codec::string);

}  // namespace tavelu::plugins::forms_detail

namespace tavelu::json {

// Only "id" and "title" are required, so {"id":"a","title":"b"} already has the right shape.
// Whether an operation, a native name or steps are given, and in what combination, is not decided
// by this table.
template <>
struct Form<plugins::ActionDefinition> {
  using R = plugins::ActionDefinition;
  static constexpr std::string_view name = "ActionDefinition";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("id", &R::id, codec::string),
      field("title", &R::title, codec::string),
      field("operation", &R::operation, codec::optional(plugins::forms_detail::operation_codec), FieldRule::defaulted),
      field("native", &R::native, plugins::forms_detail::optional_string, FieldRule::defaulted),
      field("steps", &R::steps, codec::list(codec::nested<Action>), FieldRule::defaulted),
      field("input_schema", &R::input_schema, plugins::forms_detail::optional_raw, FieldRule::defaulted),
      field("read_only", &R::read_only, codec::boolean, FieldRule::defaulted),
      field("document_atomic", &R::document_atomic, codec::boolean, FieldRule::defaulted),
      field("requires_idle", &R::requires_idle, codec::boolean, FieldRule::defaulted),
      field("pixel_access", &R::pixel_access, codec::optional(plugins::forms_detail::pixel_access_codec),
            FieldRule::defaulted),
      field("output_schema", &R::output_schema, plugins::forms_detail::optional_raw, FieldRule::defaulted)};
};

// "kind" is required and not optional, unlike an action's "operation". "native" is an unsigned
// 32-bit number here, while the key of the same name in an action is a string.
template <>
struct Form<plugins::ToolDefinition> {
  using R = plugins::ToolDefinition;
  static constexpr std::string_view name = "ToolDefinition";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("id", &R::id, codec::string),
      field("title", &R::title, codec::string),
      field("kind", &R::kind, plugins::forms_detail::tool_kind_codec),
      field("preset", &R::preset, codec::boolean, FieldRule::defaulted),
      field("icon", &R::icon, plugins::forms_detail::optional_string, FieldRule::defaulted),
      field("native", &R::native, codec::optional(codec::u32), FieldRule::defaulted),
      field("parameters", &R::parameters, codec::raw, FieldRule::defaulted)};
};

// Both keys lack a rule and so are required; the action is a whole nested request, not just an
// action's name.
template <>
struct Form<plugins::PanelButton> {
  using R = plugins::PanelButton;
  static constexpr std::string_view name = "PanelButton";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field("title", &R::title, codec::string), field("action", &R::action, codec::nested<Action>)};
};

// A panel may name a builtin, list buttons, do both or do neither as far as the shape goes.
template <>
struct Form<plugins::PanelDefinition> {
  using R = plugins::PanelDefinition;
  static constexpr std::string_view name = "PanelDefinition";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("id", &R::id, codec::string),
      field("title", &R::title, codec::string),
      field("builtin", &R::builtin, plugins::forms_detail::optional_string, FieldRule::defaulted),
      field("buttons", &R::buttons, codec::list(codec::nested<plugins::PanelButton>), FieldRule::defaulted)};
};

// "output_schema" is required and raw here, where an action may leave it out. "action" is a plain
// string with its arguments beside it in "args", not a nested request as in a panel's button.
template <>
struct Form<plugins::StateDefinition> {
  using R = plugins::StateDefinition;
  static constexpr std::string_view name = "StateDefinition";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("id", &R::id, codec::string),
      field("title", &R::title, codec::string),
      field("action", &R::action, codec::string),
      field("args", &R::args, codec::raw, FieldRule::defaulted),
      field("output_schema", &R::output_schema, codec::raw)};
};

// The record's name is "Definition", not the type's own name; node_shape in the text readers uses
// the same word, and the two should stay equal. "binding" has no default, so a node type without
// one is refused.
template <>
struct Form<plugins::NodeTypeDefinition> {
  using R = plugins::NodeTypeDefinition;
  static constexpr std::string_view name = "Definition";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("id", &R::id, codec::string),
      field("title", &R::title, codec::string),
      field("category", &R::category, codec::string, FieldRule::defaulted),
      field("binding", &R::binding, plugins::forms_detail::binding),
      field("defaults", &R::defaults, codec::raw, FieldRule::defaulted),
      field("parameters_schema", &R::parameters_schema, plugins::forms_detail::optional_raw, FieldRule::defaulted)};
};

// Three keys are required: "api_version", "id" and "name". The rest may be absent, so a manifest
// that contributes nothing is still well formed. The member requires_ ends in an underscore
// because requires is a C++ keyword, but the JSON key has none.
template <>
struct Form<plugins::Manifest> {
  using R = plugins::Manifest;
  static constexpr std::string_view name = "Manifest";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("api_version", &R::api_version, codec::u32),
      field("id", &R::id, codec::string),
      field("name", &R::name, codec::string),
      field("version", &R::version, plugins::forms_detail::optional_string, FieldRule::defaulted),
      field("description", &R::description, codec::string, FieldRule::defaulted),
      field("author", &R::author, plugins::forms_detail::optional_string, FieldRule::defaulted),
      field("min_host_version", &R::min_host_version, plugins::forms_detail::optional_string, FieldRule::defaulted),
      field("locales", &R::locales, plugins::forms_detail::map(codec::string), FieldRule::defaulted),
      field("enabled", &R::enabled, codec::boolean, FieldRule::defaulted),
      field("requires", &R::requires_, plugins::forms_detail::string_list, FieldRule::defaulted),
      field("library", &R::library, plugins::forms_detail::optional_string, FieldRule::defaulted),
      field("tools", &R::tools, codec::list(codec::nested<plugins::ToolDefinition>), FieldRule::defaulted),
      field("actions", &R::actions, codec::list(codec::nested<plugins::ActionDefinition>), FieldRule::defaulted),
      field("action_access", &R::action_access, plugins::forms_detail::map(plugins::forms_detail::pixel_access_codec),
            FieldRule::defaulted),
      field("panels", &R::panels, codec::list(codec::nested<plugins::PanelDefinition>), FieldRule::defaulted),
      field("states", &R::states, codec::list(codec::nested<plugins::StateDefinition>), FieldRule::defaulted),
      field("nodes", &R::nodes, codec::list(codec::nested<plugins::NodeTypeDefinition>), FieldRule::defaulted)};
};

// Carries the same five contribution lists as the manifest, read by the same nested forms, so a
// change to one of those records applies to both. Only "id" is required: {"id":"x"} is a complete
// descriptor with nothing to contribute.
template <>
struct Form<plugins::Contributions> {
  using R = plugins::Contributions;
  static constexpr std::string_view name = "Contributions";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("id", &R::id, codec::string),
      field("actions", &R::actions, codec::list(codec::nested<plugins::ActionDefinition>), FieldRule::defaulted),
      field("tools", &R::tools, codec::list(codec::nested<plugins::ToolDefinition>), FieldRule::defaulted),
      field("panels", &R::panels, codec::list(codec::nested<plugins::PanelDefinition>), FieldRule::defaulted),
      field("states", &R::states, codec::list(codec::nested<plugins::StateDefinition>), FieldRule::defaulted),
      field("nodes", &R::nodes, codec::list(codec::nested<plugins::NodeTypeDefinition>), FieldRule::defaulted)};
};

}  // namespace tavelu::json
