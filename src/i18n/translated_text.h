#pragma once
// The result of a translation: a view of the caller's own text or of the
// catalog's text (no copy: the common case, every frame for every label), or
// a text of its own when a pattern filled in values. A borrowed result lives
// as long as what it borrows: the caller's text, or the catalog installed on
// the thread (the frame body installs catalogs between frames, so a label
// translated while drawing stays valid for that frame).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tavelu::i18n {

class TranslatedText {
 public:
  // `text` must be followed by a NUL byte when c_str() is to be used (string
  // literals, std::string and catalog texts are).
  static TranslatedText borrowed(std::string_view text) { return TranslatedText(text); }
  static TranslatedText owned(std::string text) { return TranslatedText(std::move(text)); }

  TranslatedText(const TranslatedText& other) { *this = other; }
  TranslatedText(TranslatedText&& other) noexcept { *this = std::move(other); }
  TranslatedText& operator=(const TranslatedText& other) {
    if (this != &other) {
      owns_ = other.owns_;
      own_ = other.own_;
      view_ = owns_ ? std::string_view(own_) : other.view_;
    }
    return *this;
  }
  TranslatedText& operator=(TranslatedText&& other) noexcept {
    if (this != &other) {
      owns_ = other.owns_;
      own_ = std::move(other.own_);
      view_ = owns_ ? std::string_view(own_) : other.view_;
    }
    return *this;
  }
  ~TranslatedText() = default;

  std::string_view view() const { return view_; }
  const char* c_str() const { return view_.data(); }
  std::size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  // Whether the text is one of its own (values filled into a pattern).
  bool owns_text() const { return owns_; }
  // ImGui takes a label as `const char*`: ImGui::Button(tr("Undo")).
  operator const char*() const { return c_str(); }
  operator std::string_view() const { return view_; }
  std::string str() const& { return std::string(view_); }
  std::string str() && { return owns_ ? std::move(own_) : std::string(view_); }

  friend bool operator==(const TranslatedText& a, std::string_view b) { return a.view_ == b; }
  friend bool operator==(const TranslatedText& a, const char* b) { return a.view_ == std::string_view(b); }

 private:
  explicit TranslatedText(std::string_view text) : view_(text) {}
  explicit TranslatedText(std::string text) : own_(std::move(text)), owns_(true) { view_ = own_; }

  std::string own_;
  std::string_view view_;
  bool owns_ = false;
};

}  // namespace tavelu::i18n
