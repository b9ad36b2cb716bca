#pragma once
// A text kept to be shown later (the status line, a window's message, a
// settings fault), as the program made it. Either composed: a catalog
// pattern and its values, shown from the pattern's translation with each
// value as it is (a path, a number, an id, a message in its own words) or,
// for a value that is itself such a text, as that text is shown; or plain:
// a catalog key, or a text whose words are not known (a message of a lower
// layer), shown through the catalog, where a placeholder pattern takes only
// values it can tell apart from words. Any layer composes its texts here;
// the interface shows them (i18n/composed_text.h).
//   status = tr_key("Ready to Paint");                                // plain
//   status = compose_text("Screenshot Saved: {}", {path});            // composed
//   ImGui::TextUnformatted(tr(status));                               // shown

#include <concepts>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_format.h"

namespace tavelu {

class ComposedText {
 public:
  // A plain text.
  ComposedText() = default;
  ComposedText(std::string text) : text_(std::move(text)) {}
  ComposedText(std::string_view text) : text_(text) {}
  ComposedText(const char* text) : text_(text) {}

  // A value of `compose_text`: a number or a text put in as it is (named
  // with arg("count", 3) for "{count}"), or a text of the program shown in
  // the language of the text around it.
  class Value {
   public:
    // Viewed, not copied: a value lives through the compose_text call.
    template <typename T>
      requires std::constructible_from<TextArgument, const T&>
    Value(const T& value) : argument_(value) {}
    Value(const ComposedText& text) : argument_(std::string_view()), text_(std::make_shared<const ComposedText>(text)) {}
    Value(ComposedText&& text)
        : argument_(std::string_view()), text_(std::make_shared<const ComposedText>(std::move(text))) {}

   private:
    friend ComposedText compose_text(const char* pattern, std::initializer_list<Value> values);
    TextArgument argument_;
    std::shared_ptr<const ComposedText> text_;
  };

  // The English text, values filled in: what a log or a test reads.
  const std::string& text() const { return text_; }
  // The catalog pattern of a composed text; empty for a plain one.
  const std::string& pattern() const { return pattern_; }
  bool composed() const { return !pattern_.empty(); }
  bool empty() const { return text_.empty(); }
  void clear() { *this = ComposedText(); }

  // What one placeholder of the pattern takes, under its key: "0", "1", ...
  // for "{}" and "{:...}" in their order, the name for "{name}"; either a
  // value as it is or a text shown in the language around it.
  struct Slot {
    std::string key;
    std::string as_is;
    std::shared_ptr<const ComposedText> text;
  };
  // The slot of a placeholder key, or null.
  const Slot* slot(std::string_view key) const;

  friend bool operator==(const ComposedText& a, const ComposedText& b);
  friend bool operator==(const ComposedText& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const ComposedText& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const ComposedText& a, const char* b) { return a.text_ == b; }

 private:
  friend ComposedText compose_text(const char* pattern, std::initializer_list<Value> values);

  std::string text_;
  std::string pattern_;
  std::vector<Slot> slots_;
};

// `pattern` (an English catalog key; the catalog scanner collects it) with
// its values, "{}" taking the next unnamed one and "{name}" the one named so
// (arg("count", 3)); a number is written as its placeholder says.
ComposedText compose_text(const char* pattern, std::initializer_list<ComposedText::Value> values);

// The English text, for test messages.
std::ostream& operator<<(std::ostream& out, const ComposedText& text);

}  // namespace tavelu
