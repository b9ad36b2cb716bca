/*
 * Turns the two top records into JSON and back by means of field tables: each Form specialization
 * pairs a JSON name with a member pointer, a codec and the rules for absence, and the nested codec
 * works from that table in both directions. Metadata holds the Composition as one of its fields,
 * so a change to the Composition table also changes what Metadata writes and accepts. The
 * definition macros near the end bind each table to the operations that callers use, and the
 * journal writer goes through the same Metadata codec, so its text can't drift from the others.
 */
#include "engine/forms/composition.h"

#include "engine/forms/brush_parameters.h"
#include "engine/forms/compositing_graph.h"
#include "engine/forms/detail/definitions.h"
#include "engine/forms/document_info.h"
#include "engine/forms/group_tree.h"
#include "engine/forms/layer_metadata.h"
#include "engine/forms/raster_masks.h"
#include "engine/forms/selection.h"
#include "engine/forms/stored_transform.h"
#include "engine/forms/view.h"
#include "engine/forms/workflow_graph.h"

namespace tavelu::engine {
namespace {

// null when absent, else the path's text; a path that is not UTF-8 is refused.
struct PathCodec {
  // Binding native() to a std::string reference relies on a platform whose native path text is
  // narrow, as on POSIX. The UTF-8 check comes before the string is emitted, so a refused path
  // puts none of its text into the output.
  template <typename E>
  bool write(E& emitter, const std::optional<std::filesystem::path>& path) const {
    if (!path) return emitter.null();
    const std::string& text = path->native();
    if (!is_valid_utf8(text)) return emitter.fail(std::string(json::invalid_utf8_path_fault));
    return emitter.string(text);
  }
  // The return value and is_null answer different questions: false means the read failed, while
  // true with is_null unset means a value is there and still has to be read as a string.
  bool read(json::TextReader& reader, std::optional<std::filesystem::path>& out) const {
    bool is_null = false;
    if (!reader.read_null(is_null)) return false;
    if (is_null) {
      out.reset();
      return true;
    }
    std::string text;
    if (!reader.read_string(text, "path string")) return false;
    out = std::filesystem::path(std::move(text));
    return true;
  }
  // Serves parsed nodes, both json::Value and json::Content, since the definition macro
  // instantiates reading for each. Failures go into the caller's error here, whereas the text
  // overload leaves them in the reader.
  template <typename Node>
  bool read(const Node& node, std::optional<std::filesystem::path>& out, json::Error& error) const {
    if (json::tree::is_null(node)) {
      out.reset();
      return true;
    }
    std::string text;
    if (!json::tree::read_string(node, text, error, "path string")) return false;
    out = std::filesystem::path(std::move(text));
    return true;
  }
};
constexpr PathCodec path_codec{};

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using engine::Composition;
using engine::form_of;
using engine::Metadata;

template <>
struct Form<Composition> {
  using C = Composition;
  static constexpr std::string_view name = "Composition";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto defaulted = FieldRule::defaulted;
  static constexpr auto omitted = Omit::when_default;
  // Names, order and omission rules are all part of the stored text that gets hashed, so
  // reordering entries or changing a rule changes the bytes for the same record. Omission is
  // paired with defaulted throughout: a member left out because it equals its default has to be
  // accepted as absent when read back. "workflow" is defaulted without being omitted, so it may be
  // missing on input yet is still written when it equals its default.
  static constexpr auto fields = std::tuple{
      field("document_info", &C::document_info, form_of<engine::DocumentInfo>, defaulted, omitted),
      field("last_transform", &C::last_transform, form_of<engine::OptionalStoredTransform>, defaulted, omitted),
      field("graph", &C::graph, form_of<engine::Graph>),
      field("layers", &C::layers, form_of<engine::LayerCompositions>),
      field("workflow", &C::workflow, form_of<engine::WorkflowGraph>, defaulted),
      field("layer_metadata", &C::layer_metadata, form_of<engine::LayerMetadataList>, defaulted, omitted),
      field("next_layer_id", &C::next_layer_id, codec::u64, defaulted, omitted),
      field("selected_layer_ids", &C::selected_layer_ids, codec::list(codec::u64), defaulted, omitted),
      field("groups", &C::groups, form_of<engine::OptionalGroupTree>, defaulted, omitted),
      field("next_group_id", &C::next_group_id, codec::u64, defaulted, omitted),
      // Left out when neither side is present.
      field("selection", &C::selection, form_of<engine::SelectionState>, defaulted, omitted),
      // Left out when it is the empty mask state.
      field("raster_masks", &C::raster_masks, form_of<engine::MaskState>, defaulted, omitted)};
};

template <>
struct Form<Metadata> {
  using M = Metadata;
  static constexpr std::string_view name = "Metadata";
  // Refusal covers only this object's own keys. The nested Composition follows its own rule, so an
  // unknown key inside "composition" is skipped while the same key beside it is refused.
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Every member is written; null stands for an absent path or error.
  static constexpr auto fields = std::tuple{
      field("width", &M::width, codec::usize),
      field("height", &M::height, codec::usize),
      field("active", &M::active, codec::usize),
      field("composition", &M::composition, form_of<Composition>),
      field("selected_tool", &M::selected_tool, codec::string),
      field("tool", &M::tool, form_of<engine::ToolKind>),
      field("parameters", &M::parameters, form_of<engine::Parameters>),
      field("view", &M::view, form_of<engine::View>),
      field("revision", &M::revision, codec::u64),
      field("dirty", &M::dirty, codec::boolean),
      field("file", &M::file, engine::path_codec, FieldRule::optional),
      field("source_file", &M::source_file, engine::path_codec, FieldRule::optional),
      field("ui", &M::ui, codec::raw),
      field("drawing", &M::drawing, codec::boolean),
      field("render_error", &M::render_error, codec::optional(codec::string), FieldRule::optional)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

// These stand after both Form specializations because expanding them uses the tables, and a
// specialization has to be declared before its first use.
TAVELU_FORM_DEFINITIONS(Composition, json::codec::nested<Composition>)
TAVELU_FORM_DEFINITIONS(Metadata, json::codec::nested<Metadata>)

bool write_journal_metadata_field(json::TextEmitter<JournalSink>& entry, const Metadata& metadata) {
  // The entry's object must already be open, and it stays open afterwards for the caller to add to
  // or close. If the key is refused, the short circuit keeps the value from being written.
  return entry.key("metadata") && forms_detail::emit(entry, metadata);
}

}  // namespace tavelu::engine
