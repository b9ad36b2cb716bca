#pragma once
// A text kept to be shown later (the status line, a window's message), as
// the program made it. Either composed: a catalog pattern and its values,
// shown from the pattern's translation with each value as it is (a path, a
// number, an id, a message in its own words) or, for a value that is itself
// such a text, as that text is shown; or plain: a catalog key, or a text
// whose words are not known (a message of a lower layer), shown through the
// catalog, where a placeholder pattern takes only values it can tell apart
// from words (translation_catalog.h).
//   app.status_text = tr_key("Ready to Paint");                        // plain
//   app.status_text = compose_text("Screenshot Saved: {}", {path});   // composed
//   ImGui::TextUnformatted(tr(app.status_text));

#include <concepts>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language.h"
#include "i18n/text_format.h"
#include "i18n/translated_text.h"

namespace tavelu::i18n {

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
    template <typename T>
      requires std::constructible_from<TextArgument, T>
    Value(T value) : argument_(value) {}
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

  // As `language` shows it through the calling thread's catalog. A plain
  // text is borrowed from this text or the catalog.
  TranslatedText shown(Language language) const;

  friend bool operator==(const ComposedText& a, const ComposedText& b);
  friend bool operator==(const ComposedText& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const ComposedText& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const ComposedText& a, const char* b) { return a.text_ == b; }

 private:
  friend ComposedText compose_text(const char* pattern, std::initializer_list<Value> values);

  // What one placeholder of the pattern takes, under its key: "0", "1", ...
  // for "{}" and "{:...}" in their order, the name for "{name}".
  struct Slot {
    std::string key;
    std::string as_is;
    std::shared_ptr<const ComposedText> text;
  };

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

}  // namespace tavelu::i18n
