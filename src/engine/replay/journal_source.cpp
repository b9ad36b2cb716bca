/*
 * Writes the source of a journal entry as a JSON object tagged by "kind", and reads it back. The
 * variant's index ties everything together: it picks the kind name when writing, and when reading
 * it picks the member shape, the empty alternative and the member to fill. Reading first tries a
 * streamed path for pointer sources laid out as the writer makes them, then falls back to a tagged
 * reader that holds the members until the kind is known. Both paths build the source aside and
 * hand it over only when it is complete.
 */
#include "engine/replay/journal_source.h"

#include <array>
#include <string_view>

#include "common/json/form.h"
#include "common/json/tagged.h"
#include "engine/forms/view.h"

namespace tavelu::json {
using engine::Pointer;

// The one description of a sample, shared by write_samples, the streamed reader and the tree
// reader, so a change here alters the written text and both ways of reading it. Keys outside this
// list are refused.
template <>
struct Form<Pointer> {
  static constexpr std::string_view name = "Pointer";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto defaulted = FieldRule::defaulted;
  // Every member is written; an absent tool or view coordinate as null.
  static constexpr auto fields = std::tuple{
      field("phase", &Pointer::phase, codec::enumeration<engine::PointerPhase>(engine::pointer_phase_names)),
      field("x", &Pointer::x, codec::f32),
      field("y", &Pointer::y, codec::f32),
      field("pressure", &Pointer::pressure, codec::f32, defaulted),
      field("time", &Pointer::time, codec::u32, defaulted),
      field("pen", &Pointer::pen, codec::boolean, defaulted),
      field("eraser", &Pointer::eraser, codec::boolean, defaulted),
      field("tool_override", &Pointer::tool_override, codec::optional(engine::form_of<engine::ToolKind>), defaulted),
      field("view_x", &Pointer::view_x, codec::optional(codec::f32), defaulted),
      field("view_y", &Pointer::view_y, codec::optional(codec::f32), defaulted)};
};

}  // namespace tavelu::json

namespace tavelu::engine::replay {
namespace {

using json::Content;
using json::Error;
using json::FieldRule;
namespace tree = json::tree;

// Indexed by Source::index(), so the order must follow the variant's alternatives, and
// kind_shapes, empty_source and read_field must follow it too. The streamed reader also tests for
// pointer by its position, 2.
constexpr std::array<std::string_view, 5> kind_names = {"genesis", "action", "pointer", "observed", "rejected"};
constexpr std::string_view source_expectation = "internally tagged enum Source";

// A name's position in its array is the field number read_field receives. Swapping "version" and
// "environment" here alone would send each value to the other's member.
constexpr std::array<std::string_view, 2> genesis_fields = {"version", "environment"};
constexpr std::array<std::string_view, 4> action_fields = {"action", "args", "depth", "context"};
constexpr std::array<std::string_view, 2> pointer_fields = {"samples", "complete"};
constexpr std::array<std::string_view, 1> observed_fields = {"reason"};
constexpr std::array<std::string_view, 1> rejected_fields = {"input"};

constexpr std::array<FieldRule, 2> two_required = {FieldRule::required, FieldRule::required};
// Only context may be missing, which matches the writer: it leaves the key out when an action has
// none.
constexpr std::array<FieldRule, 4> action_rules = {FieldRule::required, FieldRule::required, FieldRule::required,
                                                   FieldRule::optional};
constexpr std::array<FieldRule, 1> one_required = {FieldRule::required};

// The member shape of each kind, in kind order.
constexpr std::array<json::RecordShape, 5> kind_shapes = {
    json::RecordShape{"Genesis", genesis_fields, two_required, json::UnknownKeys::refuse},
    json::RecordShape{"Action", action_fields, action_rules, json::UnknownKeys::refuse},
    json::RecordShape{"Pointer", pointer_fields, two_required, json::UnknownKeys::refuse},
    json::RecordShape{"Observed", observed_fields, one_required, json::UnknownKeys::refuse},
    json::RecordShape{"Rejected", rejected_fields, one_required, json::UnknownKeys::refuse}};

// Takes any JSON value as it is; it returns true so that it can stand beside the typed readers in
// read_field's returns.
bool read_raw(const Content& node, json::Value& out) {
  out = json::value_of(node);
  return true;
}

// Each element is read in place into a local list, so a fault in the third sample, say, leaves
// `out` as it was rather than holding two samples and a partial one.
bool read_samples(const Content& node, std::vector<Pointer>& out, Error& error) {
  std::vector<Pointer> samples;
  const bool ok = tree::read_list(node, error, [&](const Content& element) {
    return json::read_form(element, samples.emplace_back(), error);
  });
  if (!ok) return false;
  out = std::move(samples);
  return true;
}

// `out` must already hold the alternative of `kind`, since std::get throws otherwise; read_members
// sees to that with empty_source. For example, kind 1 with field 2 reads an action's depth.
bool read_field(std::size_t kind, std::size_t field, const Content& value, Source& out, Error& error) {
  switch (kind) {
    case 0: {
      auto& genesis = std::get<GenesisSource>(out);
      return field == 0 ? tree::read_string(value, genesis.version, error) : read_raw(value, genesis.environment);
    }
    case 1: {
      auto& action = std::get<ActionSource>(out);
      switch (field) {
        case 0: return tree::read_string(value, action.action, error);
        case 1: return read_raw(value, action.args);
        case 2: return tree::read_unsigned(value, action.depth, json::kUsize, error);
        default:
          // An explicit null reads the same as a missing key: the optional ends up empty instead
          // of holding a null value.
          if (tree::is_null(value)) {
            action.context.reset();
            return true;
          }
          return read_raw(value, action.context.emplace());
      }
    }
    case 2: {
      auto& pointer = std::get<PointerSource>(out);
      return field == 0 ? read_samples(value, pointer.samples, error) : tree::read_bool(value, pointer.complete, error);
    }
    case 3: return tree::read_string(value, std::get<ObservedSource>(out).reason, error);
    default: return tree::read_string(value, std::get<RejectedSource>(out).input, error);
  }
}

// Gives read_field the alternative it expects. The cases must keep the variant's order, with the
// last kind, rejected, taken by the default.
Source empty_source(std::size_t kind) {
  switch (kind) {
    case 0: return GenesisSource{};
    case 1: return ActionSource{};
    case 2: return PointerSource{};
    case 3: return ObservedSource{};
    default: return RejectedSource{};
  }
}

// The kind's members from what the tagged reader kept, checked in their order.
bool read_members(std::size_t kind, const Content& rest, Source& out, Error& error) {
  Source source = empty_source(kind);
  const bool ok = tree::read_record(rest, kind_shapes[kind], error, [&](std::size_t field, const Content& value) {
    return read_field(kind, field, value, source, error);
  });
  if (!ok) return false;
  out = std::move(source);
  return true;
}

// Stops at the first refused write and leaves the array open, so after false the text is
// unfinished and the caller has to give it up. An empty list is written as an empty array.
template <typename E>
bool write_samples(E& entry, const std::vector<Pointer>& samples) {
  if (!entry.begin_array()) return false;
  for (const Pointer& sample : samples)
    if (!json::write_form(entry, sample)) return false;
  return entry.end_array();
}

}  // namespace

// Emits the key as well as the object. The tag goes first because the streamed reader accepts
// "kind" only as the first key.
bool write_journal_source_field(json::TextEmitter<JournalSink>& entry, const Source& source) {
  if (!entry.key("source") || !entry.begin_object()) return false;
  if (!write_journal_kind_tag(entry, kind_names[source.index()])) return false;
  // Each branch is one chain of && that fixes the key order and ends at the first refused write;
  // the object is then left unclosed and false is returned.
  const bool ok = std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, GenesisSource>) {
          return entry.key("version") && entry.string(value.version) && entry.key("environment") &&
                 entry.value(value.environment);
        } else if constexpr (std::is_same_v<T, ActionSource>) {
          return entry.key("action") && entry.string(value.action) && entry.key("args") && entry.value(value.args) &&
                 entry.key("depth") && entry.unsigned_integer(value.depth) &&
                 (!value.context || (entry.key("context") && entry.value(*value.context)));
        } else if constexpr (std::is_same_v<T, PointerSource>) {
          // This order is what read_written_pointer_source expects. With "complete" ahead of
          // "samples", every pointer source would miss the streamed path and be read through the
          // tree.
          return entry.key("samples") && write_samples(entry, value.samples) && entry.key("complete") &&
                 entry.boolean(value.complete);
        } else if constexpr (std::is_same_v<T, ObservedSource>) {
          return entry.key("reason") && entry.string(value.reason);
        } else {
          return entry.key("input") && entry.string(value.input);
        }
      },
      source);
  return ok && entry.end_object();
}

// The pointer source as the writer lays it out ("kind" first, then
// "samples" and "complete"), streamed without a tree; false, with `reader`
// wherever it stopped, for anything else.
bool read_written_pointer_source(json::TextReader& reader, Source& out) {
  json::TextReader::Container object;
  bool present = false;
  std::string_view key;
  std::size_t kind = 0;
  // `present` tells a key from the end of the object, so an empty object stops here. So does any
  // other kind: "action" gives index 1, not 2.
  if (!reader.open_object(object, source_expectation) || !reader.next_key(object, present, key) || !present ||
      key != "kind" || !reader.read_colon() || !reader.read_tag(kind, kind_names) || kind != 2)
    return false;
  PointerSource pointer;
  if (!reader.next_key(object, present, key) || !present || key != "samples" || !reader.read_colon() ||
      !reader.read_list([&] { return json::read_form(reader, pointer.samples.emplace_back()); }))
    return false;
  // The last next_key has to find no further key. An extra member after "complete" therefore makes
  // this path give up and leaves the verdict to the tagged reader.
  if (!reader.next_key(object, present, key) || !present || key != "complete" || !reader.read_colon() ||
      !reader.read_bool(pointer.complete) || !reader.next_key(object, present, key) || present ||
      !reader.close(object, true))
    return false;
  out = std::move(pointer);
  return true;
}

bool read_journal_source(json::TextReader& reader, Source& out) {
  // Stroke segments are most of a journal: they are tried on a copy of the
  // reader first, and anything else is read, and refused, as before.
  {
    // A failed attempt may stop anywhere in the object, so it runs on a copy and `reader` stays at
    // the start for the second reading. On success the copy is moved back, which puts `reader`
    // past the object.
    json::TextReader probe = reader;
    if (read_written_pointer_source(probe, out)) {
      reader = std::move(probe);
      return true;
    }
  }
  json::Tagged tagged;
  if (!json::read_tagged(reader, source_expectation, kind_names, tagged)) return false;
  // The members are read once the whole object stands; their faults take
  // the position of the entry around it.
  Error error;
  return read_members(tagged.index, tagged.rest, out, error) || reader.fail(std::move(error.description));
}

// Builds the display text from the kind. Only an action shows its own text; a pointer batch is
// "Stroke" when it ends the contact and "Stroke segment" before that, and the observed reason and
// rejected input are not shown.
std::string event_label(const Source& source) {
  switch (source.index()) {
    case 0: return "Initial snapshot";
    case 1: return std::get<ActionSource>(source).action;
    case 2: return std::get<PointerSource>(source).complete ? "Stroke" : "Stroke segment";
    case 3: return "State checkpoint";
    default: return "Rejected input";
  }
}

}  // namespace tavelu::engine::replay
