#pragma once
// The one editor of a JSON value under a JSON schema: a combo box for an
// "enum", a text field, a check box, an integer or a number drag field, or a
// multi-line JSON text. It changes the value in place only in the frame of a
// committed edit; the caller sees the change in the value.
//
// The JSON text of an editor lives in a JsonTextBuffers that the caller
// keeps between frames, keyed by the editor id. A buffer remembers the value
// it last showed. By default, when the bound value changed by other means (a
// load, a connection), the text is reloaded from the value, so a stale text
// never overwrites the new value on the next edit; callers that keep the
// text until the user edits it say so in the options.

#include <compare>
#include <cstdint>
#include <map>
#include <string>

#include "common/json/json.h"
#include "ui/widgets/schema_values.h"

namespace tavelu::ui {

// The caller's identity of one edited value: a number (a node index, a
// form) and a name (a parameter name, "all-parameters", an id source).
// Every widget of an editor lives in an id scope made from it.
struct EditorId {
  std::uint64_t group = 0;
  std::string name;
  auto operator<=>(const EditorId&) const = default;
};

class JsonTextBuffers {
 public:
  struct Buffer {
    std::string text;
    json::Value shown;  // the value the text stood for when last drawn
  };

  // The buffer of `id`, created from `value`, or reloaded when `value`
  // differs from what the buffer last showed.
  Buffer& synced(const EditorId& id, const json::Value& value);
  // The buffer of `id`, created from `value` when there is none; its text
  // stays as it is whatever the value became.
  Buffer& kept(const EditorId& id, const json::Value& value);
  const Buffer* find(const EditorId& id) const;
  void forget(const EditorId& id);
  // Every buffer of one group (a deleted node's index, a closed form).
  void forget_group(std::uint64_t group);
  void clear() { buffers_.clear(); }
  std::size_t size() const { return buffers_.size(); }

 private:
  std::map<EditorId, Buffer> buffers_;
};

// Where the callers differ:
// - the workflow editor: every default;
// - the adjustment form and the graph nodes' parameter forms: integers
//   written unsigned when not negative, and JSON texts kept until the user
//   edits them;
// - the Run Command form: JSON texts of properties of type "object" or
//   "array" (or without a type) full width and three rows high, the whole
//   value of an array schema four rows, and the Run button disabled in a
//   frame whose edit left unparsable text (`incomplete_json`).
struct JsonEditorOptions {
  IntegerStorage integers = IntegerStorage::signed_integer;
  float json_text_width = 190;  // points; 0 or less: the whole available width
  int json_text_rows = 2;
  // False: a JSON text stays as the user left it when the value changes by
  // other means, until the user edits it.
  bool text_follows_value = true;
};

struct JsonEditorResult {
  bool changed = false;          // the value was replaced in this frame
  bool incomplete_json = false;  // an edit in this frame left text that does not parse
};

// The warning under a JSON text that does not parse: beside a field that
// leaves room for it before the text wrap width, under one that takes the
// whole width or leaves no room.
void show_incomplete_json_note(bool beside);

JsonEditorResult show_json_value_editor(const EditorId& id, const json::Value& schema, json::Value& value,
                                        JsonTextBuffers& buffers, const JsonEditorOptions& options = {});

}  // namespace tavelu::ui
